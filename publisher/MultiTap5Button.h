#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace QXTOOL {

// A button that acts only on the tenth of a run of quick taps, each within
// 2 s of unscaled time of the one before: then it runs its click handlers
// and opens the publisher SDK's debug dialog.
class MultiTap5Button : public Platform::Button {
 public:
  static constexpr int RequiredTapCount = 10;
  static constexpr float ResetTime = 2;

  float _lastTap = 0;
  int _tapCount = 0;

  void Click() override;

  static void Reflect(Platform::ClassBuilder<MultiTap5Button>& c);
};

}  // namespace QXTOOL
