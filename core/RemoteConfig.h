#pragma once

#include <map>
#include <string>

#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

// The tuning parameters a designer changes without a new build. Made to take
// its values from a remote configuration service; none is connected, so
// every read answers the built-in default.
class RemoteConfig : public Platform::Component {
 public:
  // How a remote fetch ended.
  struct FetchTask {
    bool isCanceled = false;
    bool isFaulted = false;
    bool isCompleted = false;

    static void Reflect(Platform::RecordFields<FetchTask>& fields) {
      fields.Field("isCanceled", &FetchTask::isCanceled)
          .Field("isFaulted", &FetchTask::isFaulted)
          .Field("isCompleted", &FetchTask::isCompleted);
    }
  };

  // Filled on construction, so a config made on demand has every entry.
  std::map<std::string, int> defaults;

  RemoteConfig();

  // The live config, found in the loaded scenes or made on demand.
  static RemoteConfig* Instance();

  // 0 for a value outside the parameters.
  int GetRemoteValue(GlamDash::RemoteParameter param) const;
  // Completion of a remote fetch: gives a fresh installation its starting
  // balances once the remote values are known.
  void FetchComplete(FetchTask fetchTask);
  void DisplayAllKeys() const;
  void DisplayData() const {}

  static void Reflect(Platform::ClassBuilder<RemoteConfig>& c);

 private:
  inline static Platform::Ref<RemoteConfig> cached;
};
