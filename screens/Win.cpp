/*
 * Guards the X3 button and swaps the ad slots as the win screen comes and goes. OnEnable shows X3
 * only if the "double_tavo" video is ready and lets it react after 1.5 seconds; OnDisable cancels
 * that wait and trades the native ad for the cross-promotion.
 */
#include "screens/Win.h"

#include "core/TJ.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "publisher/AdManager.h"
#include "publisher/UIManager.h"
#include "screens/ScreenServices.h"

namespace {

constexpr float kX3Delay = 1.5f;

}  // namespace

void Win::Reflect(Platform::ClassBuilder<Win>& c) { c.Field("X3", &Win::X3); }

// Switches the button component, not its object, so X3 stays in view while it does not react.
void Win::SetX3Reacting(bool on) const {
  Platform::SceneObject* x3 = X3.Get();
  if (x3 == nullptr) return;
  if (auto* button = x3->GetComponent<Platform::Button>()) button->SetEnabled(on);
}

void Win::OnEnable() {
  SetX3Reacting(false);
  QXTOOL::AdManager& ads = QXTOOL::AdManager::Instance();
  if (Platform::SceneObject* x3 = X3.Get()) x3->SetActive(ads.IsAdReady("double_tavo"));
  Platform::Ref<Win> self(this);
  x3Delay = Platform::Tween::DelayedCall(
                kX3Delay,
                [self] {
                  if (Win* win = self.Get()) win->SetX3Reacting(true);
                },
                &Object())
                .SetRealTime();
  GlamDash::ScreenServices::SetYuans(true);
  if (QXTOOL::UIManager::IsOppo()) ads.OpenAd("level_up");
  TJ::inst().GameFinish(0);
}

void Win::OnDisable() {
  // A call left from this visit must not wake X3 early in the next one.
  x3Delay.Kill();
  GlamDash::ScreenServices::SetYuans(false);
  GlamDash::ScreenServices::SetHT(true);
}
