#pragma once

#include <functional>
#include <string>

#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {
class AdService;
}

namespace QXTOOL {

// The game's one way to the publisher's ads. It applies the debug switch
// (every video succeeds at once, interstitials only log), the per-level
// gate of interstitials (never for "banner"), reports ready videos to the
// statistics and tells the player when a video is not ready or failed.
class AdManager {
 public:
  // The gateway, made on first use.
  static AdManager& Instance();

  bool IsAdReady(const std::string& adName);
  // An ad with no reward: an interstitial or the banner.
  void OpenAd(const std::string& adName);
  // A rewarded video: callBackFun(true) once it was watched, (false) when it
  // failed; never called when it was not ready. The callback runs at most
  // once, and not at all once owner (when given) has been destroyed.
  void OpenAd(const std::string& adName, std::function<void(bool)> callBackFun, Platform::ObjectRef owner = {});

  static void Reflect(Platform::ClassBuilder<AdManager>& c);

 private:
  static Platform::AdService* Service(const std::string& adName);
  static void Hint(const std::string& message);
};

}  // namespace QXTOOL
