/*
 * Opens and closes two native ads over rectangles of the scene, and paints those rectangles where
 * the shell wants placeholders. OnCreate stores the panel in a static reference, through which
 * Switch forwards a slot change for callers that hold no panel. Both setters run the same way:
 * settle whether the slot is on, open the ad at the slot's present screen area or close it by
 * name, then tint the picture. Only the cross-promotion can be turned down, by which screens are
 * present at that moment.
 */
#include "publisher/YuansHTPanel.h"

#include "platform/diagnostics/Log.h"
#include "platform/publisher/AdService.h"
#include "platform/publisher/ShellServices.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiSystem.h"
#include "publisher/NamedPeers.h"
#include "publisher/SpecialOffers.h"

namespace QXTOOL {

namespace {

constexpr const char* kNative = "load_msg";
constexpr const char* kCrossPromotion = "mini_video";

// Where the slot is on screen now: a screen that has just opened has not
// been laid out yet, and the ad would land where the slot was authored.
Platform::Rect AreaOf(Platform::Image* slot) {
  // A missing slot gives an empty rectangle; the open call is still made with it.
  if (slot == nullptr) return {};
  Platform::UiSystem::Of(slot->GetEngine()).Layout();
  return Platform::RectNode::Ensure(slot->Object())->ScreenRect();
}

const char* Word(bool state) { return state ? "true" : "false"; }

}  // namespace

void YuansHTPanel::Reflect(Platform::ClassBuilder<YuansHTPanel>& c) {
  c.Inherit<UIBase>()
      .Field("Yuans", &YuansHTPanel::Yuans)
      .Field("Ht", &YuansHTPanel::Ht)
      .Op("SetYuans", &YuansHTPanel::SetYuans)
      .Op("SetHT", &YuansHTPanel::SetHT);
}

YuansHTPanel* YuansHTPanel::Instance() { return instance.Get(); }

void YuansHTPanel::Switch(void (YuansHTPanel::*method)(bool), bool state) {
  YuansHTPanel* panel = Instance();
  if (panel == nullptr) {
    Platform::Log::Warning(std::string("publisher: no native-ad slots in the scene; a slot switch to ") + Word(state) +
                           " is dropped");
    return;
  }
  (panel->*method)(state);
}

void YuansHTPanel::OnCreate() { instance = this; }

void YuansHTPanel::Tint(Platform::Image* slot, bool shown) {
  if (slot == nullptr) return;
  float level = shown ? 1.0f : 0.0f;
  // Alpha drops to 0 with the colour, so a slot that is off is fully transparent while its object
  // stays active.
  slot->color = {level, level, level, level};
}

void YuansHTPanel::SetYuans(bool state) {
  Platform::AdService& ads = Platform::AdService::Of(GetEngine());
  if (state) {
    ads.OpenNative(kNative, AreaOf(Yuans.Get()));
  } else {
    ads.Close(kNative);
  }
  Tint(Yuans.Get(), state && Platform::ShellServices::Of(GetEngine()).ShowsAdPlaceholders());
  Platform::Log::Info(std::string("原生:") + Word(state));
}

bool YuansHTPanel::CrossPromotionAllowed() {
  Platform::Engine& engine = GetEngine();
  if (!NamedPeers::IsPresent(engine, "MainMenu")) return false;
  for (const char* covering : {"Shop", "SettingsPanel", "Win", "Lose", "ChestsPanel"}) {
    if (NamedPeers::IsPresent(engine, covering)) return false;
  }
  return engine.FindFirstWhere<SpecialOffers>([](const SpecialOffers& each) { return each.IsActiveAndEnabled(); }) ==
         nullptr;
}

void YuansHTPanel::SetHT(bool state) {
  // The check runs only at this call, so a screen that stops covering the menu has to ask again. A
  // request turned down takes the closing branch: SetHT(true) with the shop present closes an ad
  // that was already open.
  bool on = state && CrossPromotionAllowed();
  Platform::AdService& ads = Platform::AdService::Of(GetEngine());
  if (on) {
    ads.OpenNativeWhenReady(kCrossPromotion, AreaOf(Ht.Get()));
  } else {
    ads.Close(kCrossPromotion);
  }
  bool placeholder = on && Platform::ShellServices::Of(GetEngine()).ShowsAdPlaceholders();
  if (placeholder) Platform::Log::Info("打开互推");
  Tint(Ht.Get(), placeholder);
  Platform::Log::Info(std::string("互推:") + Word(on));
}

}  // namespace QXTOOL
