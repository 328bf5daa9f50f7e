/*
 * Starts the game on a headless backend, raises sound events or flips the settings toggles, and
 * checks what the audio manager does with them. Results are read in two ways: from the state of
 * the effects and music sources, and from the audio requests the backend has gathered since it was
 * last asked. Reading those requests also removes them, so a test drains the list before the
 * action it wants to observe. Restart and Kill show which settings reach the next start.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "core/AudioManager.h"
#include "core/BusSystem.h"
#include "core/GameManager.h"
#include "core/SettingsManager.h"
#include "platform/audio/AudioSystem.h"
#include "support/GameFixture.h"

using namespace GlamDash;

class AudioManagerTest : public GameFixture {
 protected:
  AudioManager& Audio() { return *AudioManager::Inst(); }
  Platform::AudioSource& Effects() { return *Audio().source; }
  Platform::AudioSource& Music() { return *Audio().BjMusic; }
  SettingsManager& Settings() { return *engine->FindFirst<SettingsManager>(); }
  std::vector<Platform::AudioRequest> Heard() { return Platform::HeadlessBackend::Of(*engine)->TakeSounds(); }
  // The one request a sound made: its clip position in the effects list.
  int PlayedPosition(SoundEffects effect, Platform::AudioRequestKind expected) {
    // Drops requests left from earlier, such as the music starting, so that the size check below
    // counts this effect alone.
    Heard();
    BusSystem::CallSoundPlay(effect);
    std::vector<Platform::AudioRequest> heard = Heard();
    // No request, several requests or one of the wrong kind gives -100, which no test expects, so
    // the caller's comparison fails.
    if (heard.size() != 1 || heard[0].what != expected) return -100;
    return Audio().EffectPosition(heard[0].clip);
  }
  // Matches on the source name to tell the music from the effects. It also drains the list, so a
  // second call reports only a start that came after the first.
  bool MusicStarted() {
    for (const Platform::AudioRequest& request : Heard()) {
      if (request.source == "AudioManager/Music" && request.what == Platform::AudioRequestKind::Play) return true;
    }
    return false;
  }
};

TEST_F(AudioManagerTest, AFreshInstallationPlaysMusicEffectsAndVibration) {
  StartInGame();
  EXPECT_TRUE(MusicStarted());
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Effects().volume, 1);
  EXPECT_TRUE(Settings().isSoundOn);
  EXPECT_TRUE(Settings().isVibrationOn);
  EXPECT_TRUE(GameManager::Instance()->canVibrate);
  EXPECT_EQ(Audio().effects.size(), 17u);
}

TEST_F(AudioManagerTest, EachEffectPlaysItsClipsOnce) {
  struct Case {
    SoundEffects effect;
    std::set<int> positions;
  };
  // Together the sets cover positions 0 to 16 except 5, which belongs to the looping Cry and has
  // its own test.
  const Case cases[] = {
      {SoundEffects::Win, {0}},     {SoundEffects::Lose, {1}},      {SoundEffects::MeanLaugh, {2, 3, 4}},
      {SoundEffects::Whistle, {6}}, {SoundEffects::Wow, {7, 8, 9}}, {SoundEffects::Button, {10}},
      {SoundEffects::Kiss, {11}},   {SoundEffects::Wrong, {12}},    {SoundEffects::Splash, {13}},
      {SoundEffects::Best, {14}},   {SoundEffects::Diamond, {15}},  {SoundEffects::Key, {16}},
  };
  StartInGame();
  bool loop = Effects().loop;
  for (const Case& c : cases) {
    std::set<int> heard;
    // With an even pick among three clips, the chance that 40 plays miss a given one is (2/3)^40,
    // about one in ten million. A failed play adds -100 to the set and breaks the match too.
    for (int i = 0; i < 40; ++i) heard.insert(PlayedPosition(c.effect, Platform::AudioRequestKind::OneShot));
    EXPECT_EQ(heard, c.positions) << "effect " << static_cast<int>(c.effect) << ": each clip is a random pick";
  }
  EXPECT_EQ(Effects().loop, loop) << "one-shots leave the source's own loop alone";
}

TEST_F(AudioManagerTest, CryLoopsFromTheStartUntilTheStop) {
  StartInGame();
  EXPECT_EQ(PlayedPosition(SoundEffects::Cry, Platform::AudioRequestKind::Play), 5);
  EXPECT_TRUE(Effects().loop);
  engine->Advance(300, kFrame);
  EXPECT_TRUE(Effects().IsPlaying()) << "longer than the clip: it loops";
  EXPECT_EQ(PlayedPosition(SoundEffects::Cry, Platform::AudioRequestKind::Play), 5) << "again: from the start";
  BusSystem::CallSoundPlay(SoundEffects::Win);
  EXPECT_EQ(Audio().EffectPosition(Effects().clip), 5) << "a one-shot lays over the loop";
  Heard();
  BusSystem::CallSoundStop();
  EXPECT_FALSE(Effects().IsPlaying());
  EXPECT_TRUE(Music().IsPlaying()) << "the stop is for the effects only";
  BusSystem::CallSoundStop();
  EXPECT_FALSE(Effects().IsPlaying());
}

TEST_F(AudioManagerTest, TheSoundToggleMutesEffectsOnlyAndIsKept) {
  StartInGame();
  // Read before the toggle, since the test relies on the volume staying the same and not on a
  // particular level.
  float musicVolume = Music().volume;
  Settings().ChangeSoundOptions();
  EXPECT_EQ(Effects().volume, 0);
  EXPECT_EQ(Music().volume, musicVolume);
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Settings().soundIcon->SpriteName(), Settings().soundOffSprite);
  Restart();
  EXPECT_FALSE(Settings().isSoundOn);
  EXPECT_EQ(Effects().volume, 0);
  EXPECT_TRUE(Music().IsPlaying());
  Settings().ChangeSoundOptions();
  EXPECT_EQ(Effects().volume, 1);
  // The sound is on again here, so on is stored as 0. The fallback is -1, which means a missing
  // key cannot pass for that value.
  EXPECT_EQ(engine->Prefs().GetInt(SettingsManager::kSoundOptionsPref, -1), 0);
}

TEST_F(AudioManagerTest, TheMusicFollowsTheVibrationToggleAcrossARestart) {
  StartInGame();
  Settings().ChangeVibrateOptions();
  // Turning vibration off disables the music source as well as silencing it.
  EXPECT_FALSE(Music().IsEnabled());
  EXPECT_FALSE(Music().IsPlaying());
  EXPECT_FALSE(GameManager::Instance()->canVibrate);
  EXPECT_EQ(Settings().vibrateIcon->SpriteName(), Settings().soundOffSprite);
  engine->Kill();  // the toggle flushed at once
  StartInGame();
  // This read empties the list, so the MusicStarted after the second toggle can only be true
  // because of that toggle.
  EXPECT_FALSE(MusicStarted());
  EXPECT_FALSE(Music().IsPlaying());
  EXPECT_FALSE(GameManager::Instance()->canVibrate);
  EXPECT_FALSE(Settings().isVibrationOn);
  EXPECT_EQ(Effects().volume, 1) << "the vibration toggle leaves the effects alone";
  Settings().ChangeVibrateOptions();
  EXPECT_TRUE(MusicStarted());
  EXPECT_TRUE(GameManager::Instance()->canVibrate);
}
