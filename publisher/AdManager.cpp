/*
 * Passes ad requests to the running engine's AdService, which is looked up on each use rather than
 * kept. Plain ads go through a level gate, rewarded ones through a readiness check. The outcome of
 * a rewarded ad arrives in the lambda given to Open, where a shared flag and the owner reference
 * decide whether the requester hears of it.
 */
#include "publisher/AdManager.h"

#include <memory>

#include "core/GameManager.h"
#include "core/TJ.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/publisher/AdService.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"
#include "publisher/UIManager.h"
#include "screens/HintPanel.h"

namespace QXTOOL {

namespace {

constexpr const char* kNativeSlot = "load_msg";
constexpr const char* kBanner = "banner";

// OpenAd is overloaded, so its bare address cannot be an auto template argument; the spelled-out
// type picks the overload without a callback.
constexpr void (AdManager::*kOpenWithoutReward)(const std::string&) = &AdManager::OpenAd;

// The registry reaches the one gateway through static operations.
template <auto Method>
decltype(auto) OnGateway(std::string adName) {
  // decltype(auto) passes on whatever Method returns: bool for IsAdReady, nothing for OpenAd.
  return (AdManager::Instance().*Method)(adName);
}

}  // namespace

AdManager& AdManager::Instance() {
  static AdManager gateway;
  return gateway;
}

void AdManager::Reflect(Platform::ClassBuilder<AdManager>& c) {
  c.StaticOp("IsAdReady", &OnGateway<&AdManager::IsAdReady>).StaticOp("OpenAd", &OnGateway<kOpenWithoutReward>);
}

// Logs the reason itself when it returns null, so callers just stop. The name serves only that
// message.
Platform::AdService* AdManager::Service(const std::string& adName) {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) {
    Platform::Log::Error("ad " + adName + ": the game is not running");
    return nullptr;
  }
  return &Platform::AdService::Of(*engine);
}

void AdManager::Hint(const std::string& message) {
  // With no hint panel the message is dropped silently.
  if (HintPanel* hints = HintPanel::Instance()) hints->Show(message);
}

// Not a pure query: each time the service reports ready, TJ is told, including when OpenAd asks.
// Debug mode answers true even with no service, but does not trigger that report by itself.
bool AdManager::IsAdReady(const std::string& adName) {
  bool debug = UIManager::IsDebug();
  if (debug) Platform::Log::Error("debugReady:" + adName);
  Platform::AdService* service = Service(adName);
  bool ready = service != nullptr && service->IsReady(adName);
  if (ready) TJ::inst().ad_video_ready(adName);
  return debug || ready;
}

void AdManager::OpenAd(const std::string& adName) {
  if (UIManager::IsDebug()) {
    Platform::Log::Error("debugOpen:" + adName);
    return;
  }
  Platform::AdService* service = Service(adName);
  if (service == nullptr) return;
  // The banner skips the level gate.
  if (adName != kBanner) {
    GlamDash::GameManager* game = GlamDash::GameManager::Instance();
    // The gate is asked about currentLevel plus one: 4 is checked as level 5, and a missing
    // GameManager as level 1.
    int level = (game != nullptr ? game->currentLevel : 0) + 1;
    if (!service->MayOpen(adName, level)) {
      Platform::Log::Info("ad " + adName + " is not opened at level " + std::to_string(level));
      return;
    }
  }
  service->Open(adName);
}

void AdManager::OpenAd(const std::string& adName, std::function<void(bool)> callBackFun, Platform::ObjectRef owner) {
  Platform::AdService* service = Service(adName);
  if (service == nullptr) return;
  // Comes before the debug and readiness checks, so this slot is closed even when no video
  // follows.
  service->Close(kNativeSlot);
  if (UIManager::IsDebug()) {
    Platform::Log::Error("debugOpen:" + adName);
    // In debug mode the callback runs before OpenAd returns, and owner is not looked at.
    if (callBackFun) callBackFun(true);
    return;
  }
  if (!IsAdReady(adName)) {
    // The callback is not called here; its presence only decides whether the player gets a hint.
    if (callBackFun) Hint("广告准备中");
    return;
  }
  // Tells a call made without an owner from one whose owner is gone by the time the ad ends; only
  // the second drops the callback.
  bool watchesOwner = !owner.Id().IsNull();
  // Shared because std::function may copy the lambda, and each copy must see the same flag. It is
  // set before the callback runs, so a repeat from inside the callback is ignored as well.
  auto delivered = std::make_shared<bool>(false);
  service->Open(
      adName, [adName, callBackFun, owner, watchesOwner, delivered](Platform::AdResult result, const Platform::Json&) {
        // An SDK may report an end twice; the reward is granted once.
        if (*delivered) {
          Platform::Log::Warning("ad " + adName + " reported its end again; ignored");
          return;
        }
        *delivered = true;
        bool success = result == Platform::AdResult::Success;
        if (callBackFun && watchesOwner && !owner) {
          Platform::Log::Warning("ad " + adName + " ended after its requester was destroyed; its callback is dropped");
        } else if (callBackFun) {
          callBackFun(success);
        }
        // Shown on any result but Success, even when the callback was dropped or never given.
        if (!success) Hint("广告播放失败");
      });
}

}  // namespace QXTOOL
