/*
 * On each enable, writes the button's caption and then decides whether the button's object stays
 * shown. The caption comes from Caption, the video position from PositionOf, and the ad manager
 * says whether that position has a video ready.
 */
#include "shop/RVButton.h"

#include "core/GameTypeNames.h"
#include "platform/diagnostics/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "publisher/AdManager.h"

namespace GlamDash {

void RVButton::Reflect(Platform::ClassBuilder<RVButton>& c) {
  c.Field("textFormat", &RVButton::textFormat)
      .Field("placement", &RVButton::placement)
      .Field("rewardText", &RVButton::rewardText)
      .Field("claimButton", &RVButton::claimButton);
}

std::optional<std::string> RVButton::PositionOf(RewardedVideoPlacement placement) {
  switch (placement) {
    case RewardedVideoPlacement::Endgame:
      return "dj_tavo";
    case RewardedVideoPlacement::Shop:
      return "gift_tavo";
    case RewardedVideoPlacement::ShopItem:
      return "skin_tavo";
    case RewardedVideoPlacement::Bundle:
      return "box_tavo";
    case RewardedVideoPlacement::Chest:
      // No position: OnEnable then leaves the object as it is.
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> RVButton::Caption(const std::string& format) {
  std::string caption;
  for (std::size_t at = 0; at < format.size(); ++at) {
    char c = format[at];
    if (c != '{' && c != '}') {
      caption.push_back(c);
      continue;
    }
    // A brace counts only as a pair: "{{x}}" becomes "{x}", while "{0}" and a brace at the very
    // end give no caption.
    if (at + 1 >= format.size() || format[at + 1] != c) return std::nullopt;
    caption.push_back(c);
    // Skips the pair's second brace, which would otherwise be tested as the start of another pair.
    ++at;
  }
  return caption;
}

void RVButton::OnCreate() { claimButton = GetComponent<Platform::Button>(); }

void RVButton::OnEnable() {
  if (Platform::Text* label = rewardText.Get()) {
    if (std::optional<std::string> caption = Caption(textFormat)) {
      label->SetText(*caption);
    } else {
      Platform::Log::Error("RVButton on " + Object().Path() + ": caption \"" + textFormat +
                           "\" has a lone brace (write {{ or }}); the label is left as it was");
    }
  }
  std::optional<std::string> position = PositionOf(placement);
  if (!position) return;
  // Last step, since it may deactivate this very object.
  Object().SetActive(QXTOOL::AdManager::Instance().IsAdReady(*position));
}

}  // namespace GlamDash
