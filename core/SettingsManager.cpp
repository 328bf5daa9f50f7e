/*
 * Restores the two toggles from the preferences on the first frame and flips them on request. A
 * flip goes through SetSound() or SetVibration(), which update the flag, the icon and the managers
 * that act on it; the calling Change method then saves the flag as a number.
 */
#include "core/SettingsManager.h"

#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/haptics/Vibration.h"

namespace GlamDash {

namespace {

// Off is the non-zero value so that a preference nobody has saved yet reads as on. Installations
// already hold these numbers, so swapping them would invert the players' saved choices.
constexpr int kOff = 1;
constexpr int kOn = 0;

// The argument ends the warning's sentence, as in "no audio manager to mute". The null is passed
// on, so callers check it.
AudioManager* Audio(const char* doing) {
  AudioManager* audio = AudioManager::Inst();
  if (audio == nullptr) Platform::Log::Warning(std::string("SettingsManager: no audio manager to ") + doing);
  return audio;
}

}  // namespace

void SettingsManager::Reflect(Platform::ClassBuilder<SettingsManager>& c) {
  c.Field("soundIcon", &SettingsManager::soundIcon)
      .Field("vibrateIcon", &SettingsManager::vibrateIcon)
      .Field("soundOnSprite", &SettingsManager::soundOnSprite)
      .Field("soundOffSprite", &SettingsManager::soundOffSprite)
      .Field("isSoundOn", &SettingsManager::isSoundOn)
      .Field("isVibrationOn", &SettingsManager::isVibrationOn)
      .Op("ChangeSoundOptions", &SettingsManager::ChangeSoundOptions)
      .Op("ChangeVibrateOptions", &SettingsManager::ChangeVibrateOptions);
}

void SettingsManager::OnFirstFrame() {
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  isVibrationOn = prefs.GetInt(kVibrationOptionsPref) != kOff;
  Show(vibrateIcon, isVibrationOn);
  GameManager::Instance()->canVibrate = isVibrationOn;
  SetSound(prefs.GetInt(kSoundOptionsPref) != kOff);
}

void SettingsManager::Show(const Platform::Ref<Platform::Image>& icon, bool on) const {
  Platform::Image* image = icon.Get();
  // A missing icon costs only the picture: the callers carry on and apply the setting.
  if (image == nullptr) {
    Platform::Log::Warning("SettingsManager: a toggle icon is missing on " + Object().Path());
    return;
  }
  image->SetSprite(on ? soundOnSprite : soundOffSprite);
}

void SettingsManager::SetSound(bool on) {
  isSoundOn = on;
  Show(soundIcon, on);
  AudioManager* audio = Audio(on ? "unmute" : "mute");
  // The flag and the icon are set by now, so ChangeSoundOptions() still saves the choice when
  // there is no audio manager.
  if (audio == nullptr) return;
  if (on) {
    audio->UnmuteSounds();
  } else {
    audio->MuteSounds();
  }
}

void SettingsManager::SetVibration(bool on) {
  isVibrationOn = on;
  Show(vibrateIcon, on);
  GameManager::Instance()->canVibrate = on;
  AudioManager* audio = Audio("switch the music");
  if (audio == nullptr) return;
  if (Platform::AudioSource* music = audio->BjMusic.Get()) music->SetEnabled(on);
}

void SettingsManager::ChangeSoundOptions() {
  // The flip comes first because the save below reads the new flag: from on, isSoundOn becomes
  // false and 1 is stored.
  SetSound(!isSoundOn);
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  prefs.SetInt(kSoundOptionsPref, isSoundOn ? kOn : kOff);
  prefs.Save();
}

void SettingsManager::ChangeVibrateOptions() {
  // As with sound, the flag has to change before it is saved: from off, it becomes true and 0 is
  // stored.
  SetVibration(!isVibrationOn);
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  prefs.SetInt(kVibrationOptionsPref, isVibrationOn ? kOn : kOff);
  prefs.Save();
}

}  // namespace GlamDash
