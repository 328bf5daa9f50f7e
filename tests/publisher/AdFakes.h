#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/publisher/AdService.h"
#include "backends/desktop/DesktopPublisherBridge.h"
#include "backends/desktop/PublisherAnswers.h"
#include "platform/ui/UiTypes.h"
#include "publisher/HintAndAdTypes.h"

// An ad service the test drives: it answers readiness and the level rule as
// told, writes down every call, and keeps completions until the test ends
// them (as often as it likes, to play a faulty SDK).
class FakeAdService : public Platform::AdService {
 public:
  std::map<std::string, bool> ready;  // absent: ready
  int gate = 0;
  std::vector<std::string> calls;
  std::vector<Completion> completions;

  bool IsReady(const std::string& position) override {
    calls.push_back("is_ready " + position);
    auto it = ready.find(position);
    return it == ready.end() || it->second;
  }
  bool MayOpen(const std::string& position, int level) override {
    calls.push_back("may_open " + position + " " + std::to_string(level));
    return level >= gate;
  }
  void Open(const std::string& position, Completion onComplete, Started) override {
    calls.push_back("open " + position + (onComplete ? " with callback" : ""));
    if (onComplete) completions.push_back(std::move(onComplete));
  }
  void OpenNative(const std::string& position, const Platform::Rect&) override {
    calls.push_back("native " + position);
  }
  void OpenNativeWhenReady(const std::string& position, const Platform::Rect&) override {
    calls.push_back("native " + position);
  }
  void Close(const std::string& position) override { calls.push_back("close " + position); }
  std::vector<std::string> OpenPositions() const override { return {}; }

  void End(std::size_t which, Platform::AdResult result) { completions.at(which)(result, Platform::Json::object()); }
};

inline Platform::EngineOptions GameTypesOptions() {
  Platform::EngineOptions options;
  options.seed = 1;
  options.deterministic = true;
  options.registerTypes = [](Platform::TypeRegistry& registry) {
    Platform::RegisterUiTypes(registry);
    GlamDash::RegisterHintAndAdTypes(registry);
  };
  return options;
}

// Puts a fake in place of the engine's ad service and answers it.
inline FakeAdService& InstallFakeAds(Platform::Engine& engine) {
  auto fake = std::make_unique<FakeAdService>();
  FakeAdService& installed = *fake;
  Platform::AdService::Install(engine, std::move(fake));
  return installed;
}

// The publisher's answers for this engine, e.g. {"IsDebug": true}.
inline void AnswerPublisher(Platform::Engine& engine, const Platform::Json& answers) {
  auto set = std::make_shared<Platform::PublisherAnswers>();
  set->Apply(answers);
  Platform::PublisherBridge::Install(engine, std::make_unique<Platform::DesktopPublisherBridge>(set));
}
