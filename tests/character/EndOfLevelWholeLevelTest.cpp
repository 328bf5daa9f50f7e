#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "character/CharacterMovement.h"
#include "character/EndMale.h"
#include "core/BusRecorder.h"
#include "core/BusSystem.h"
#include "core/Collectible.h"
#include "core/Const.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraProjection.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"
#include "support/GameFixture.h"

using namespace GlamDash;

namespace {

// The first level of a fresh game, played headless with a finger, through
// the input system and the game's steering camera: the script drags towards
// the nearest pickup ahead whose flag it wants, so one script dresses her
// well and the other badly. The finger goes down during the start wait, as
// players do.
class EndOfLevelWholeLevelTest : public GameFixture {
 protected:
  static constexpr float kMaxStep = 0.25f;  // world units a frame
  static constexpr float kFingerY = 400;

  CharacterMovement& Heroine() { return *engine->FindFirst<CharacterMovement>(); }
  Platform::InputSystem& Input() { return Platform::InputSystem::Of(*engine); }
  float ScreenWidth() { return Platform::UiSystem::Of(*engine).ScreenSize().x; }

  // World units she moves for each pixel the finger drags.
  float UnitsPerPixel() {
    const Platform::Camera& camera = *Heroine().dummmyCam;
    float depth = camera.GetNode().Position().z;
    auto steered = [&](float x) {
      return -Platform::CameraProjection::ScreenToWorldPoint(camera, {x, kFingerY, depth}).x;
    };
    return (steered(1) - steered(0)) * 3;  // the default steer speed
  }

  void Touch(Platform::TouchPhase phase, float x) {
    ASSERT_EQ(Input().QueueTouch({0, phase, {x, kFingerY}}), "");
  }

  // One frame's drag towards the next wanted pickup; the finger lets go and
  // grips again in the middle before it leaves the screen.
  void SteerTowards(bool wantGood) {
    Platform::Vec3 at = Heroine().GetNode().Position();
    const Collectible* next = nullptr;
    for (Collectible* pickup : engine->FindAll<Collectible>()) {
      float z = pickup->GetNode().Position().z;
      if (pickup->IsPopping() || pickup->isGood != wantGood || z < at.z) continue;
      if (next == nullptr || z < next->GetNode().Position().z) next = pickup;
    }
    if (next == nullptr) return;
    float dx = std::clamp(next->GetNode().Position().x - at.x, -kMaxStep, kMaxStep);
    float to = fingerX + dx / perPixel;
    if (to < 20 || to > ScreenWidth() - 20) {
      Touch(Platform::TouchPhase::Ended, fingerX);
      fingerX = ScreenWidth() / 2;
      regrip = true;
      return;
    }
    if (regrip) {
      Touch(Platform::TouchPhase::Began, fingerX);
      regrip = false;
      return;
    }
    fingerX = to;
    Touch(Platform::TouchPhase::Moved, fingerX);
  }

  // Plays until the end line; whether it was won, or nothing in time. With
  // no script the finger never touches the screen.
  std::optional<bool> Play(std::optional<bool> wantGood) {
    BusRecorder bus;
    perPixel = UnitsPerPixel();
    EXPECT_GT(std::abs(perPixel), 0.0f);
    if (wantGood) {
      fingerX = 100;
      regrip = false;
      Touch(Platform::TouchPhase::Began, fingerX);
    }
    BusSystem::CallNewLevelStart();
    for (int frame = 0; frame < 60 * 60; ++frame) {
      if (wantGood && Heroine().isPlaying) SteerTowards(*wantGood);
      engine->Step(kFrame);
      if (Heroine().isPlaying) widest = std::max(widest, std::abs(Heroine().GetNode().LocalPosition().x));
      for (const BusRecorder::Raise& raise : bus.raises) {
        if (raise.name == "OnLevelDone") return std::get<bool>(raise.args[0]);
      }
    }
    return std::nullopt;
  }

  float perPixel = 0;
  float widest = 0;  // her furthest from the middle of the lane while running
  float fingerX = 0;
  bool regrip = false;
};

}  // namespace

TEST_F(EndOfLevelWholeLevelTest, AScriptedRunWinsOrLosesInFrontOfTheJudge) {
  struct Case {
    bool wantGood;
    const std::string& trigger;
  };
  for (const Case& c : {Case{true, Const::WIN_TRIG}, Case{false, Const::LOSE_TRIG}}) {
    SCOPED_TRACE(c.wantGood);
    StartInGame();
    std::optional<bool> won = Play(c.wantGood);
    ASSERT_TRUE(won.has_value()) << "the end line was never reached";
    EXPECT_EQ(*won, c.wantGood);
    engine->Advance(70, kFrame);
    EndMale* judge = engine->FindFirst<EndMale>();
    ASSERT_NE(judge, nullptr);
    Platform::Vec3 gap = judge->GetNode().Position() - Heroine().GetNode().Position();
    EXPECT_NEAR(gap.z, 1.9903f, 1e-2f) << "just in front of him";
    EXPECT_NEAR(Heroine().GetNode().Position().y, 0.5f, 1e-3f) << "at the height she ran at";
    EXPECT_TRUE(Heroine().anim->IsTriggerSet(c.trigger) || Heroine().anim->CurrentState() == c.trigger);
    EXPECT_TRUE(judge->anim->IsTriggerSet(c.trigger) || judge->anim->CurrentState() == c.trigger);
  }
}

TEST_F(EndOfLevelWholeLevelTest, WithoutAFingerSheWalksStraightToTheEndLine) {
  StartInGame();
  float z = Heroine().GetNode().Position().z;
  std::optional<bool> won = Play(std::nullopt);
  ASSERT_TRUE(won.has_value()) << "the end line was never reached";
  EXPECT_EQ(widest, 0) << "nothing steered her";
  EXPECT_GT(Heroine().GetNode().Position().z - z, 20.0f);
  EXPECT_FALSE(Heroine().isPlaying);
}
