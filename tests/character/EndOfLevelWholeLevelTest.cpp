#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "character/CharacterMovement.h"
#include "character/EndMale.h"
#include "core/BusRecorder.h"
#include "core/BusSystem.h"
#include "core/Collectible.h"
#include "core/Const.h"
#include "support/GameFixture.h"

using namespace GlamDash;

namespace {

// The first level of a fresh game, played headless. The script steers
// through the public touch handlers towards the nearest pickup ahead whose
// flag it wants, so one script dresses her well and the other badly.
class EndOfLevelWholeLevelTest : public GameFixture {
 protected:
  static constexpr float kMaxStep = 0.25f;

  CharacterMovement& Heroine() { return *engine->FindFirst<CharacterMovement>(); }

  void SteerTowards(bool wantGood) {
    CharacterMovement& heroine = Heroine();
    Platform::Vec3 at = heroine.GetNode().Position();
    const Collectible* next = nullptr;
    for (Collectible* pickup : engine->FindAll<Collectible>()) {
      float z = pickup->GetNode().Position().z;
      if (pickup->IsPopping() || pickup->isGood != wantGood || z < at.z) continue;
      if (next == nullptr || z < next->GetNode().Position().z) next = pickup;
    }
    if (next == nullptr) return;
    float dx = std::clamp(next->GetNode().Position().x - at.x, -kMaxStep, kMaxStep);
    heroine.HandleTouchMoved({heroine.startPos + dx / 3, 0, 0});
  }

  // Plays until the end line; whether it was won, or nothing in time.
  std::optional<bool> Play(bool wantGood) {
    BusRecorder bus;
    BusSystem::CallNewLevelStart();
    for (int frame = 0; frame < 60 * 60; ++frame) {
      if (Heroine().isPlaying) SteerTowards(wantGood);
      engine->Step(kFrame);
      for (const BusRecorder::Raise& raise : bus.raises) {
        if (raise.name == "OnLevelDone") return std::get<bool>(raise.args[0]);
      }
    }
    return std::nullopt;
  }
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
