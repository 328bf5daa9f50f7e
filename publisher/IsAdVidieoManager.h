#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"
#include "platform/reflection/TypeRegistry.h"

// Whether the video icons beside rewarded buttons are shown, as the
// publisher's custom switch "vlogo" says. Asks until it gets an answer;
// survives scene changes.
class IsAdVidieoManager : public Platform::Component {
 public:
  static constexpr float kRetrySeconds = 2;

  bool isSwitch = true;  // icons show while the answer is pending

  // The manager made last, or null.
  static IsAdVidieoManager* Instance();
  bool IsSwitch() const { return isSwitch; }
  void SetIsSwitch(bool value) { isSwitch = value; }

  static void Reflect(Platform::ClassBuilder<IsAdVidieoManager>& c);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  Platform::Sequence ReadSwitch();

  inline static Platform::Ref<IsAdVidieoManager> instance;
};
