/*
 * Holds back the continue button when the lose screen appears, turns the native ad on and reports
 * the finished game; leaving the screen cancels the delay, closes the ad and asks for the
 * cross-promotion.
 */
#include "screens/Lose.h"

#include "core/TJ.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "publisher/AdManager.h"
#include "publisher/UIManager.h"
#include "screens/ScreenServices.h"

namespace {

constexpr float kButtonDelay = 1;

}  // namespace

void Lose::Reflect(Platform::ClassBuilder<Lose>& c) { c.Field("StartButton", &Lose::StartButton); }

void Lose::OnEnable() {
  if (Platform::Button* button = StartButton.Get()) {
    button->Object().SetActive(true);
    button->SetEnabled(false);
  }
  Platform::Ref<Platform::Button> target = StartButton;
  buttonDelay = Platform::Tween::DelayedCall(
                    kButtonDelay,
                    [target] {
                      if (Platform::Button* button = target.Get()) button->SetEnabled(true);
                    },
                    &Object())
                    .SetRealTime();
  GlamDash::ScreenServices::SetYuans(true);
  if (QXTOOL::UIManager::IsOppo()) QXTOOL::AdManager::Instance().OpenAd("activity_fail");
  TJ::inst().GameFinish(1);
}

void Lose::OnDisable() {
  // Without this, a screen closed and reopened within the second would have its button enabled
  // early by the earlier call.
  buttonDelay.Kill();
  GlamDash::ScreenServices::SetYuans(false);
  GlamDash::ScreenServices::SetHT(true);
}
