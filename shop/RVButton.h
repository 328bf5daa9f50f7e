#pragma once

#include <optional>
#include <string>

#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {
class Button;
class Text;
}  // namespace Platform

namespace GlamDash {

// On a button that offers a rewarded video: writes its caption and hides
// the button while its video is not ready, each time it is enabled. It
// hides its own object, so a hidden button stays hidden until something
// shows that object again. Chest buttons are left alone.
class RVButton : public Platform::Component {
 public:
  std::string textFormat;
  RewardedVideoPlacement placement = RewardedVideoPlacement::Endgame;
  Platform::Ref<Platform::Text> rewardText;
  Platform::Ref<Platform::Button> claimButton;

  // The video position a placement offers, if it has one.
  static std::optional<std::string> PositionOf(RewardedVideoPlacement placement);
  // The caption as written, each doubled brace made single; empty when a
  // brace stands alone (a placeholder has nothing to fill it).
  static std::optional<std::string> Caption(const std::string& format);

  static void Reflect(Platform::ClassBuilder<RVButton>& c);

 protected:
  void OnCreate() override;
  void OnEnable() override;
};

}  // namespace GlamDash
