#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/Image.h"

namespace GlamDash {

// The sound and vibration toggles. Sound mutes the effects; vibration also
// switches the background music. Both are saved and applied at every start.
class SettingsManager : public Platform::Component {
 public:
  // 1 = off; 0 or absent = on.
  inline static const std::string kSoundOptionsPref = "soundOptions";
  inline static const std::string kVibrationOptionsPref = "vibrationOptions";

  Platform::Ref<Platform::Image> soundIcon;
  Platform::Ref<Platform::Image> vibrateIcon;
  std::string soundOnSprite;  // both toggles use the same two pictures
  std::string soundOffSprite;
  bool isSoundOn = false;
  bool isVibrationOn = false;

  void ChangeSoundOptions();
  void ChangeVibrateOptions();

  static void Reflect(Platform::ClassBuilder<SettingsManager>& c);

 protected:
  void OnFirstFrame() override;

 private:
  void Show(const Platform::Ref<Platform::Image>& icon, bool on) const;
  void SetVibration(bool on);
  void SetSound(bool on);
};

}  // namespace GlamDash
