/*
 * Steps an engine that holds an Animator and checks how triggers, floats and states act on each
 * other. A trigger stays up, listed once, until it is reset or a transition uses it. Refused
 * values log a line and change nothing, so the stderr echo is switched off around those calls. The
 * fixture registers the animation types, which lets the last test build the same component from
 * JSON.
 */
#include <gtest/gtest.h>

#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"

using namespace Platform;

namespace {

// Sets a trigger in its per-frame step, as game code does.
class Starter : public Component {
 public:
  Ref<Animator> anim;
  std::string trigger;

 protected:
  void OnFrame() override {
    // The exchange empties the field before the call, so one assignment sets the trigger in one
    // frame only. Setting it again every frame would break the checks that a transition used it
    // up.
    if (!trigger.empty()) anim->SetTrigger(std::exchange(trigger, {}));
  }
};

struct AnimatorFixture : ::testing::Test {
  Engine engine{EngineOptions{{}, 1, true, RegisterAnimationTypes}};
  Animator* anim = engine.CreateObject("Model")->AddComponent<Animator>();
};

}  // namespace

TEST_F(AnimatorFixture, TriggersStaySetUntilResetAndFloatsKeepTheirValue) {
  anim->SetTrigger("Win");
  anim->SetTrigger("Lose");
  // Win is already up, so this adds no second entry and keeps its place in the list.
  anim->SetTrigger("Win");
  engine.Advance(3, 1.0f / 60);
  EXPECT_EQ(anim->triggers, (std::vector<std::string>{"Win", "Lose"})) << "no transition takes them";
  anim->ResetTrigger("Win");
  anim->ResetTrigger("StopSad");  // never set: nothing to do
  EXPECT_FALSE(anim->IsTriggerSet("Win"));
  EXPECT_TRUE(anim->IsTriggerSet("Lose"));

  anim->SetFloat("Blend", 0.25f);
  EXPECT_EQ(anim->GetFloat("Blend"), 0.25f);
  EXPECT_EQ(anim->GetFloat("Never"), 0.0f);
  anim->Play("Cry");
  anim->Play("Cry");
  EXPECT_EQ(anim->CurrentState(), "Cry");
  EXPECT_TRUE(anim->IsTriggerSet("Lose")) << "playing a state leaves the triggers alone";

  Log::SetEchoToStderr(false);
  anim->SetTrigger("");
  anim->SetFloat("Blend", NAN);
  Log::SetEchoToStderr(true);
  EXPECT_EQ(anim->triggers, std::vector<std::string>{"Lose"});
  EXPECT_EQ(anim->GetFloat("Blend"), 0.25f) << "refused values change nothing";
  EXPECT_TRUE(Log::Contains("SetTrigger needs a name"));
}

TEST_F(AnimatorFixture, ATransitionUsesItsTriggerUpInTheFrameItWasSet) {
  // Each entry reads from state, trigger, to state. An empty from state fits any state, which is
  // how Win later leads out of Run.
  anim->transitions = {{"Cry", "StartRun", "Run"}, {"", "Win", "Dance"}};
  anim->Play("Idle");
  auto* starter = engine.CreateObject("Game")->AddComponent<Starter>();
  starter->anim = anim;
  starter->trigger = "StartRun";
  engine.Step(1.0f / 60);
  EXPECT_EQ(anim->CurrentState(), "Idle") << "StartRun only leads out of Cry";
  EXPECT_TRUE(anim->IsTriggerSet("StartRun"));

  anim->Play("Cry");
  engine.Step(1.0f / 60);
  EXPECT_EQ(anim->CurrentState(), "Run");
  EXPECT_FALSE(anim->IsTriggerSet("StartRun"));

  starter->trigger = "Win";
  // Win is set and used within this one step. Dance begins at time 0 and gets none of the 0.5 s;
  // the next step is the first to count for it.
  engine.Step(0.5f);
  EXPECT_EQ(anim->CurrentState(), "Dance") << "from any state";
  EXPECT_EQ(anim->StateTime(), 0.0f);
  engine.Step(0.5f);
  EXPECT_FLOAT_EQ(anim->StateTime(), 0.5f);
}

TEST_F(AnimatorFixture, KnownStatesAreTheOnlyOnesPlayedAndDataReachesEveryField) {
  ContentLoader loader(engine);
  ASSERT_TRUE(loader.Build(Json::parse(R"([{"name": "Girl", "components": [{"type": "Animator", "fields": {
      "states": ["Win", "Lose"], "state": "Lose", "triggers": ["Win"], "floats": {"Blend": 1}}}]}])"),
                           nullptr, "fixture"));
  auto* girl = engine.FindByPath("Girl")->GetComponent<Animator>();
  EXPECT_EQ(girl->CurrentState(), "Lose");
  EXPECT_TRUE(girl->IsTriggerSet("Win"));
  EXPECT_EQ(girl->GetFloat("Blend"), 1.0f);
  Log::SetEchoToStderr(false);
  // The data gave a list of states, so Play refuses names outside it. The other tests leave the
  // list unset and can play any name.
  girl->Play("Dance");
  Log::SetEchoToStderr(true);
  EXPECT_EQ(girl->CurrentState(), "Lose");
  EXPECT_TRUE(Log::Contains("no state \"Dance\""));
  girl->Play("Win");
  EXPECT_EQ(girl->CurrentState(), "Win");

  const ClassInfo* info = engine.Types().Find("Animator");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->FindField("floats")->get(girl, {}), Json::parse(R"({"Blend": 1.0})"));
  // The setter answers with an error text, empty on success, and a refused value leaves the old
  // map in place.
  EXPECT_NE(info->FindField("floats")->set(girl, Json::parse(R"({"Blend": "high"})"), {}), "");
  EXPECT_EQ(girl->GetFloat("Blend"), 1.0f);
}
