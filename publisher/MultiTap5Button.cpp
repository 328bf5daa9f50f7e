/*
 * Counts taps in Click and, while the button is usable, passes only the last tap of a full run to
 * the base button. The count then returns to zero for the next run.
 */
#include "publisher/MultiTap5Button.h"

#include "platform/diagnostics/Log.h"
#include "platform/publisher/ShellServices.h"
#include "platform/scene/Engine.h"

namespace QXTOOL {

void MultiTap5Button::Reflect(Platform::ClassBuilder<MultiTap5Button>& c) {
  c.Inherit<Platform::Button>()
      .Field("_lastTap", &MultiTap5Button::_lastTap)
      .Field("_tapCount", &MultiTap5Button::_tapCount);
}

void MultiTap5Button::Click() {
  if (!IsActiveAndEnabled() || !interactable) {
    Button::Click();  // says why nothing happens
    return;
  }
  auto now = static_cast<float>(GetEngine().GetTime().unscaledTime);
  // The gap is measured from the previous tap, not from the start of the run: taps 1.9 s apart
  // keep adding up, while after a gap of 2.1 s the tap counts as the first.
  if (now - _lastTap > ResetTime) _tapCount = 0;
  _lastTap = now;
  ++_tapCount;
  if (_tapCount < RequiredTapCount) return;
  Button::Click();
  Platform::Log::Info("打开调试");
  Platform::ShellServices::Of(GetEngine()).ShowDebugDialog();
  _tapCount = 0;
}

}  // namespace QXTOOL
