/*
 * Steers the heroine in the loaded game by queued touches and measures how far she moves across
 * the screen. The steering tests start the game, begin the level and wait out the start delay; the
 * finger moves in steps, with one engine frame for each touch. Another test writes a saved
 * equipped list to the preferences, starts again and checks which model she wears.
 */
#include <gtest/gtest.h>

#include "character/CharacterMovement.h"
#include "core/BusSystem.h"
#include "core/Const.h"
#include "shop/ShopManager.h"
#include "platform/input/InputSystem.h"
#include "platform/camera/Camera.h"
#include "support/GameFixture.h"

using namespace GlamDash;

namespace {

// Drags through the game's own cameras, as a player's finger does.
class SteeringContentTest : public GameFixture {
 protected:
  // Looked up anew on each call, because a test may start the game more than once, and
  // dereferenced unchecked, so the scene must be loaded by then.
  CharacterMovement& Heroine() { return *engine->FindFirst<CharacterMovement>(); }

  void StartRunning() {
    StartInGame();
    BusSystem::CallNewLevelStart();
    // Gives the start wait at most 120 frames, so a run that never begins fails the assert below
    // instead of hanging.
    for (int i = 0; i < 120 && !Heroine().isPlaying; ++i) engine->Step(kFrame);
    ASSERT_TRUE(Heroine().isPlaying);
  }
  void Finger(Platform::TouchPhase phase, float x) {
    ASSERT_EQ(Platform::InputSystem::Of(*engine).QueueTouch({0, phase, {x, 400}}), "");
    engine->Step(kFrame);
  }
  // How far she stands along the screen's right, in the world: the camera
  // rides with her, so the track is what slides by on screen.
  float Across() {
    Platform::Camera* main = Platform::Camera::Main();
    return Platform::Vec3::Dot(Heroine().GetNode().Position(), main->GetNode().Right());
  }
};

}  // namespace

TEST_F(SteeringContentTest, SheGoesTheWayTheFingerDragsAndAsFarAllAlongTheTrack) {
  StartRunning();
  ASSERT_NE(Platform::Camera::Main(), nullptr);
  EXPECT_EQ(Platform::Camera::Main()->Object().Name(), "MainCamera");
  Finger(Platform::TouchPhase::Began, 320);
  // A drag of a tenth of the screen, one way and back.
  auto drag = [this](float step) {
    float before = Across();
    float x = 320;
    // Eight moves of 8 pixels make 64. The distance is read at the far end, and the way back
    // returns the finger to 320, where the next drag begins.
    for (int i = 0; i < 8; ++i) Finger(Platform::TouchPhase::Moved, x += step);
    float moved = Across() - before;
    for (int i = 0; i < 8; ++i) Finger(Platform::TouchPhase::Moved, x -= step);
    return moved;
  };
  float right = drag(8);
  float left = drag(-8);
  EXPECT_GT(right, 0.5f) << "a right drag moves her right";
  EXPECT_NEAR(left, -right, 1e-3f);
  engine->Advance(120, kFrame);  // twenty units on
  EXPECT_NEAR(drag(8), right, 1e-3f) << "the steering does not change along the track";
}

TEST_F(SteeringContentTest, ASavedSkinThatNamesNoModelShowsTheBaseModel) {
  for (const char* saved : {"0|0|0|0|0|0|0|9|0|0", "0|0|0|0|0|0|0|-1|0|0"}) {
    SCOPED_TRACE(saved);
    Start();
    // Has to be stored before StartInGame, which is to pick the list up from the preferences.
    // Entry 7 holds 9 or -1, neither of which names a model.
    engine->Prefs().SetString(Const::SHOPEQUIPED_PREF, saved);
    engine->Prefs().Save();
    Platform::Log::TakeLines();
    StartInGame();
    CharacterMovement& heroine = Heroine();
    ASSERT_TRUE(heroine.currentCharacter);
    EXPECT_EQ(heroine.currentCharacter.Get(), heroine.characterList[0].Get());
    EXPECT_TRUE(heroine.currentCharacter->ActiveSelf());
    EXPECT_TRUE(heroine.anim);
    EXPECT_EQ(ShopManager::Instance()->currentEquipedItems[7], 0);
    EXPECT_TRUE(Platform::Log::Contains("\"ShopEquipedList\""));
  }
}

TEST_F(SteeringContentTest, AFingerDownDuringTheWaitStartsTheDragWhereItIs) {
  StartInGame();
  Finger(Platform::TouchPhase::Began, 100);
  BusSystem::CallNewLevelStart();
  for (int i = 0; i < 120 && !Heroine().isPlaying; ++i) engine->Step(kFrame);
  ASSERT_TRUE(Heroine().isPlaying);
  engine->Step(kFrame);
  EXPECT_EQ(Heroine().GetNode().LocalPosition().x, 0) << "the held finger alone does not steer";
  float before = Across();
  Finger(Platform::TouchPhase::Moved, 102);
  float moved = Across() - before;
  EXPECT_GT(moved, 0.0f);
  EXPECT_LT(moved, 0.1f) << "two pixels move her a little, not by where the finger went down";
}
