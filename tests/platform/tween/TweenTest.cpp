/*
 * Runs single tweens, delayed calls and a few sequences through a real Engine and checks the
 * values they leave on nodes and images. Most tests are tables: each case creates its own object,
 * starts a tween on it, advances the engine by hand and compares the result. Handles, completion
 * counters and the log show whether a tween ended, was killed or was refused. Cases in a table
 * share one engine, so settings and endless tweens carry over unless a case resets or kills them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"

using namespace Platform;

namespace {

constexpr float kFrame = 1.0f / 60;

struct TweenTest : ::testing::Test {
  // Empties the shared log before each test, so that Log::Contains finds messages of this test
  // alone.
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  // Whole frames of dt adding up to the seconds.
  void Run(float seconds, float dt = 0.25f) { engine.Advance(static_cast<int>(std::lround(seconds / dt)), dt); }
  // An engine without a tween system counts as having no active tweens, so the tests can ask at
  // any time.
  int Active() const {
    const TweenSystem* system = engine.TryGet<TweenSystem>();
    return system != nullptr ? system->ActiveCount() : 0;
  }
  float X(const SceneObject* object) const { return object->GetNode().LocalPosition().x; }

  Engine engine;
};

}  // namespace

TEST_F(TweenTest, NodeTweensArriveExactlyAtTheirTargets) {
  // A case starts one tween and reads back the value it drives. With exact set the result must
  // equal the target to the bit; without it a small distance is allowed.
  struct Case {
    const char* name;
    std::function<TweenHandle(SceneObject&)> start;
    std::function<Vec3(SceneObject&)> probe;
    Vec3 expected;
    bool exact;
  };
  // Rotations are compared by where they turn this vector, since a quaternion and its negative
  // stand for the same rotation. The probes capture it by reference, so it has to outlive the
  // table.
  const Vec3 forward{0, 0, 1};
  // The expected values assume a start at (1, 2, 3) with scale 1: moving x alone must leave y = 2
  // and z = 3, and looking at (5, 2, 3) from there points straight along x.
  const Case cases[] = {
      {"move", [](SceneObject& o) { return Tween::Move(o, {4, -5, 6.3f}, 0.7f); },
       [](SceneObject& o) { return o.GetNode().Position(); }, {4, -5, 6.3f}, true},
      {"local move", [](SceneObject& o) { return Tween::LocalMove(o, {0.1f, 0.2f, 0.3f}, 0.7f); },
       [](SceneObject& o) { return o.GetNode().LocalPosition(); }, {0.1f, 0.2f, 0.3f}, true},
      {"local x only", [](SceneObject& o) { return Tween::LocalMoveX(o.GetNode(), 0.7f, 0.7f); },
       [](SceneObject& o) { return o.GetNode().LocalPosition(); }, {0.7f, 2, 3}, true},
      {"scale to zero, in-back", [](SceneObject& o) { return Tween::Scale(&o, 0, 0.5f).SetEase(Ease::InBack); },
       [](SceneObject& o) { return o.GetNode().LocalScale(); }, Vec3::Zero(), true},
      {"scale in no time", [](SceneObject& o) { return Tween::Scale(o, 2, 0); },
       [](SceneObject& o) { return o.GetNode().LocalScale(); }, {2, 2, 2}, true},
      {"punch back to the start", [](SceneObject& o) { return Tween::PunchScale(o, {1.2f, 1.2f, 1.2f}, 0.5f, 1, 1); },
       [](SceneObject& o) { return o.GetNode().LocalScale(); }, Vec3::One(), true},
      {"rotate the short way", [](SceneObject& o) { return Tween::Rotate(o, {0, -180, 0}, 0.7f); },
       [&](SceneObject& o) { return o.GetNode().Rotation().Rotate(forward); },
       Quat::FromEuler({0, -180, 0}).Rotate(forward), true},
      {"local rotate", [](SceneObject& o) { return Tween::LocalRotate(o, {30, 45, 0}, 0.7f); },
       [&](SceneObject& o) { return o.GetNode().LocalRotation().Rotate(forward); },
       Quat::FromEuler({30, 45, 0}).Rotate(forward), true},
      {"look at", [](SceneObject& o) { return Tween::LookAt(o, {5, 2, 3}, 0.2f); },
       [&](SceneObject& o) { return o.GetNode().Forward(); }, {1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* object = engine.CreateObject(c.name);
    object->GetNode().SetLocalPosition({1, 2, 3});
    bool completed = false;
    // The callback refers to a local of this round, so the tween must finish before the round
    // ends.
    c.start(*object).OnComplete([&] { completed = true; });
    engine.Step(kFrame);
    // A tween of no duration is complete after this first frame, so the check for gradual movement
    // does not apply to it.
    if (!completed) {
      EXPECT_NE(c.probe(*object), c.expected) << "it moves gradually";
    }
    // With the step above this makes 61 frames, a little over 1 s, which outlasts the longest
    // duration of 0.7 s.
    engine.Advance(60, kFrame);
    EXPECT_TRUE(completed);
    Vec3 value = c.probe(*object);
    if (c.exact) {
      EXPECT_EQ(value, c.expected);
    } else {
      EXPECT_NEAR((value - c.expected).Length(), 0.0f, 1e-5f);
    }
  }
  EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, WorldMoveUnderAMovedParentAndFadeOfAnImage) {
  SceneObject* parent = engine.CreateObject("Parent");
  parent->GetNode().SetLocalPosition({10, 0, 0});
  parent->GetNode().SetLocalScale({2, 2, 2});
  SceneObject* child = engine.CreateObject("Child", &parent->GetNode());
  // The target is in world space: under a parent at x = 10 with scale 2 the child must end at
  // local (-4.5, 0.5, 0.5). That conversion is why the position is checked with a tolerance.
  Tween::Move(child, {1, 1, 1}, 0.5f);
  auto* image = child->AddComponent<Image>();
  Tween::Fade(image, 0.5f, 0.5f);
  Run(1);
  EXPECT_NEAR((child->GetNode().Position() - Vec3{1, 1, 1}).Length(), 0.0f, 1e-5f);
  EXPECT_EQ(image->color.a, 0.5f);
  EXPECT_EQ(image->color.r, 1.0f) << "only the alpha changes";
}

TEST_F(TweenTest, WithoutAnEaseTheDefaultOutQuadApplies) {
  SceneObject* object = engine.CreateObject("O");
  Tween::LocalMoveX(object, 1, 1);
  Run(0.5f);
  // Out-quad at the middle is 1 - 0.5 * 0.5 = 0.75, where a linear tween would give 0.5.
  EXPECT_FLOAT_EQ(X(object), 0.75f);
}

TEST_F(TweenTest, LoopsPassTheirLegBoundariesOnTheDot) {
  struct Sample {
    float time;
    float x;
  };
  struct Case {
    const char* name;
    int legs;
    LoopType type;
    float dt;
    std::vector<Sample> samples;
    bool activeAtTheEnd;
  };
  // Each leg lasts 1 s, so x follows from the time. A yoyo is at 1 after an odd number of legs and
  // at 0 after an even one, as at 9 s and 10 s. A single frame of 2.5 s passes two legs and stops
  // halfway up the third, at 0.5. Samples after the end, such as 4 s for three legs, check that
  // the final value stays.
  const Case cases[] = {
      {"yoyo, three legs", 3, LoopType::Yoyo, 0.25f, {{1, 1}, {1.5f, 0.5f}, {2, 0}, {3, 1}, {4, 1}}, false},
      {"yoyo for ever", -1, LoopType::Yoyo, 0.25f, {{1, 1}, {2, 0}, {2.25f, 0.25f}, {9, 1}, {10, 0}}, true},
      {"restart twice", 2, LoopType::Restart, 0.25f, {{0.75f, 0.75f}, {1.25f, 0.25f}, {2, 1}, {3, 1}}, false},
      {"one long frame carries over", 3, LoopType::Yoyo, 2.5f, {{2.5f, 0.5f}, {5, 1}}, false},
      {"frames of a 60th", -1, LoopType::Yoyo, kFrame, {{1, 1}, {1.5f, 0.5f}, {2, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* object = engine.CreateObject(c.name);
    int completions = 0;
    TweenHandle tween = Tween::LocalMoveX(object, 1, 1)
                            .SetEase(Ease::Linear)
                            .SetLoops(c.legs, c.type)
                            .OnComplete([&] { ++completions; });
    float now = 0;
    for (const Sample& sample : c.samples) {
      // Sample times count from the start of the tween, so only the difference to the previous
      // sample is run.
      Run(sample.time - now, c.dt);
      now = sample.time;
      // At the end of a leg x must match with no tolerance, even though sixtieths added up as
      // floats need not give a whole second. Between the ends a small rounding error is accepted.
      bool boundary = sample.x == 0 || sample.x == 1;
      EXPECT_NEAR(X(object), sample.x, boundary ? 0.0f : 1e-4f) << "at " << sample.time << " s";
    }
    EXPECT_EQ(tween.IsActive(), c.activeAtTheEnd);
    // Completion is reported once for the whole tween, not once per leg, and not at all while it
    // is endless.
    EXPECT_EQ(completions, c.activeAtTheEnd ? 0 : 1);
    // An endless tween would otherwise run on into the next case, holding a callback to a counter
    // that no longer exists.
    tween.Kill();
  }
}

TEST_F(TweenTest, ClocksAtTimeScaleZeroAndAtHalfSpeed) {
  struct Case {
    const char* name;
    std::function<void(TweenHandle&)> clock;
    float xPaused;  // after 0.5 s of real time at scale 0
    float xHalf;    // then after 0.5 s more at scale 0.5
  };
  // The tween covers 10 units in 10 s, so x equals the seconds its clock has counted. While
  // paused, game time adds nothing and the other two add 0.5. At half speed real time adds another
  // 0.5, but the one that runs while paused adds only 0.25, which gives 0.75.
  const Case cases[] = {
      {"game time", [](TweenHandle&) {}, 0, 0.25f},
      {"real time", [](TweenHandle& t) { t.SetRealTime(); }, 0.5f, 1},
      {"game time, runs while paused", [](TweenHandle& t) { t.SetRunWhilePaused(); }, 0.5f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* object = engine.CreateObject(c.name);
    TweenHandle tween = Tween::LocalMoveX(object, 10, 10).SetEase(Ease::Linear);
    c.clock(tween);
    // The scale belongs to the engine and is still 0.5 from the previous case, so it is set before
    // any time passes.
    engine.SetTimeScale(0);
    Run(0.5f);
    EXPECT_NEAR(X(object), c.xPaused, 1e-5f);
    engine.SetTimeScale(0.5f);
    Run(0.5f);
    EXPECT_NEAR(X(object), c.xHalf, 1e-5f);
    tween.Kill();
  }
}

TEST_F(TweenTest, DelayedCallsOnGameAndRealTime) {
  std::vector<std::string> calls;
  SceneObject* owner = engine.CreateObject("Owner");
  Tween::DelayedCall(0.5f, [&] { calls.push_back("game"); });
  Tween::DelayedCall(0.5f, [&] { calls.push_back("real"); }).SetRealTime();
  Tween::DelayedCall(0.25f, [&] { calls.push_back("owned"); }, owner);
  // Destroyed before the first frame, so the owned call loses its owner while still waiting.
  engine.Destroy(owner);
  engine.SetTimeScale(0);
  Run(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"real"}));
  engine.SetTimeScale(1);
  // Game time now stands at 0.25 s, when the owned call would have been due; the game call needs
  // another 0.25 s.
  Run(0.25f);
  EXPECT_EQ(calls, (std::vector<std::string>{"real"}));
  Run(0.25f);
  EXPECT_EQ(calls, (std::vector<std::string>{"real", "game"})) << "a destroyed owner's call never runs";
  EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
  struct Case {
    const char* name;
    bool complete;
    int legs;
    float expectedX;
    bool callbackRuns;
  };
  // Completing moves to the end of the last leg, which for a two-leg yoyo is x = 0, the start. An
  // endless tween has no last leg, so it stops at 0.5 without a callback, just as in a plain kill.
  const Case cases[] = {
      {"stop where it is", false, 1, 0.5f, false},
      {"complete jumps to the end", true, 1, 1, true},
      {"complete on a yoyo of two legs ends at the start", true, 2, 0, true},
      {"an endless tween has no end to jump to", true, -1, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* object = engine.CreateObject("Target");
    SceneObject* other = engine.CreateObject("Other");
    int callbacks = 0;
    Tween::LocalMoveX(object, 1, 1).SetEase(Ease::Linear).SetLoops(c.legs, LoopType::Yoyo).OnComplete([&] {
      ++callbacks;
    });
    // A second tween on the same object, still waiting in its delay when the kill comes, which is
    // why two are counted.
    Tween::Scale(object, 3, 1).SetDelay(5);
    TweenHandle untouched = Tween::LocalMoveX(other, 1, 1);
    Run(0.5f);
    EXPECT_EQ(Tween::KillTweensOf(object, c.complete), 2);
    EXPECT_FALSE(Tween::IsTweening(object));
    EXPECT_TRUE(untouched.IsActive());
    // More time passes before the values are read, so a tween that had survived the kill would
    // show.
    Run(0.25f);
    EXPECT_FLOAT_EQ(X(object), c.expectedX);
    EXPECT_EQ(callbacks, c.callbackRuns ? 1 : 0);
    EXPECT_EQ(object->GetNode().LocalScale(), c.complete ? Vec3(3, 3, 3) : Vec3::One())
        << "a tween still in its delay completes too";
    untouched.Kill();
  }
}

TEST_F(TweenTest, ATweenOnADestroyedTargetNeverTouchesItAndIsDropped) {
  SceneObject* object = engine.CreateObject("Doomed");
  SceneObject* holder = engine.CreateObject("Holder");
  auto* image = holder->AddComponent<Image>();
  int callbacks = 0;
  TweenHandle move = Tween::Move(object, {5, 0, 0}, 1).OnComplete([&] { ++callbacks; });
  TweenHandle fade = Tween::Fade(image, 0, 1).OnComplete([&] { ++callbacks; });
  // The first part moves the living holder and the second the object about to be destroyed, so the
  // sequence meets the missing target only when its second part is due.
  TweenSequence sequence = TweenSequence::Create()
                               .Append(Tween::LocalMoveX(holder, 1, 0.5f))
                               .Append(Tween::Scale(object, 2, 0.5f))
                               .OnComplete([&] { ++callbacks; });
  engine.Step(kFrame);
  engine.Destroy(object);
  engine.Destroy(image);
  engine.Step(kFrame);  // both are gone at the end of this frame
  // The objects disappear at the end of the frame before, so this is the first one in which the
  // tweens find their targets gone.
  engine.Step(kFrame);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_TRUE(sequence.IsActive()) << "its part on the destroyed object has not begun";
  // The holder's part plays to its end; then the sequence is dropped at the missing target,
  // without calling its completion.
  Run(1);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(Active(), 0);
  EXPECT_EQ(X(holder), 1.0f);
}

TEST_F(TweenTest, HidingTheTargetDoesNotEndItsTweens) {
  SceneObject* object = engine.CreateObject("Box");
  bool completed = false;
  Tween::Scale(object, 0.5f, 0.5f).SetRealTime().OnComplete([&] { completed = true; });
  object->SetActive(false);
  Run(0.5f);
  EXPECT_TRUE(completed);
  EXPECT_EQ(object->GetNode().LocalScale(), Vec3(0.5f, 0.5f, 0.5f));
}

TEST_F(TweenTest, CallbacksMayStartKillAndDestroyAndNewTweensStartNextFrame) {
  SceneObject* first = engine.CreateObject("First");
  SceneObject* next = engine.CreateObject("Next");
  SceneObject* doomed = engine.CreateObject("Doomed");
  // Declared ahead of the callback, which captures both by reference: one is filled in after the
  // callback is made, the other inside it.
  TweenHandle killed;
  TweenHandle started;
  // Made first, so tweens behind it in the same step could pick up a newcomer.
  Tween::LocalMoveX(first, 1, 0.4f).SetEase(Ease::Linear).OnComplete([&] {
    killed.Kill();
    engine.Destroy(doomed);
    started = Tween::LocalMoveX(next, 1, 1).SetEase(Ease::Linear);
  });
  TweenHandle doomedMove = Tween::LocalMoveX(doomed, 5, 5);
  killed = Tween::LocalMoveX(next, -5, 5);
  Run(0.5f);  // the first one ends 0.1 s into the second frame
  EXPECT_FALSE(killed.IsActive());
  // Read from the node instead of calculated, because the new tween starts from wherever the
  // killed one left it.
  float whereKilled = X(next);
  // Of its 1 s the new tween gets just this 0.25 s. With the 0.1 s left over from the first tween
  // it would stand at 0.35 of the way.
  engine.Step(0.25f);
  EXPECT_TRUE(started.IsActive());
  EXPECT_FALSE(doomedMove.IsActive());
  EXPECT_FLOAT_EQ(X(next), whereKilled + (1 - whereKilled) * 0.25f)
      << "the new tween starts with this frame's time, none carried from the old one";
}

TEST_F(TweenTest, RefusedInputIsLoggedAndChangesNothing) {
  struct Case {
    const char* name;
    std::function<TweenHandle(SceneObject&)> start;
    const char* logged;
  };
  // Each start breaks one rule, and the text beside it is a part of the message expected in the
  // log. The cast gives the null pointer the type of a scene object.
  const Case cases[] = {
      {"no target", [](SceneObject&) { return Tween::Move(static_cast<SceneObject*>(nullptr), {1, 0, 0}, 1); },
       "no target object"},
      {"negative duration", [](SceneObject& o) { return Tween::Scale(o, 2, -1); }, "duration must be"},
      {"not a number", [](SceneObject& o) { return Tween::Move(o, {NAN, 0, 0}, 1); }, "not a finite number"},
      {"elasticity above 1", [](SceneObject& o) { return Tween::PunchScale(o, {1, 1, 1}, 1, 10, 2); }, "elasticity"},
      {"empty delayed call", [](SceneObject&) { return Tween::DelayedCall(1, nullptr); }, "the call is empty"},
      {"destroyed image", [](SceneObject&) { return Tween::Fade(Ref<Image>(), 0, 1); }, "no image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* object = engine.CreateObject(c.name);
    TweenHandle handle = c.start(*object);
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(Log::Contains(c.logged));
    // Clears the message just checked, so the next case cannot pass on it.
    Log::TakeLines();
    // Runs as long as the durations used here, so a tween accepted by mistake would have moved or
    // scaled the object.
    Run(1);
    EXPECT_EQ(object->GetNode().LocalPosition(), Vec3::Zero());
    EXPECT_EQ(object->GetNode().LocalScale(), Vec3::One());
  }
  EXPECT_EQ(Active(), 0);
}

TEST_F(TweenTest, BadSettingsAreRefusedAndTimelessEndlessLoopsPlayOnce) {
  SceneObject* object = engine.CreateObject("O");
  // Both bad settings are refused one by one and the tween itself stays valid, with one leg and no
  // delay.
  TweenHandle tween = Tween::LocalMoveX(object, 1, 1).SetEase(Ease::Linear).SetLoops(0).SetDelay(-1);
  EXPECT_TRUE(Log::Contains("number of legs must be at least 1"));
  EXPECT_TRUE(Log::Contains("delay must be"));
  Run(0.5f);
  // The tween has been running for 0.5 s, so this comes too late: it still ends at 1 s instead of
  // 3 s.
  tween.SetLoops(3);
  EXPECT_TRUE(Log::Contains("only change before the tween starts"));
  Run(0.5f);
  EXPECT_FALSE(tween.IsActive()) << "still one leg, no delay";
  EXPECT_EQ(X(object), 1.0f);
  Log::TakeLines();

  bool completed = false;
  // Endless legs of no length would never use up a frame, so the tween plays a single leg and
  // completes at x = 3, the far end of the yoyo.
  TweenHandle timeless =
      Tween::LocalMoveX(object, 3, 0).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed = true; });
  // A sequence without parts takes no time either, and must end in the same way when told to loop
  // for ever.
  TweenSequence empty = TweenSequence::Create().SetLoops(-1);
  engine.Step(kFrame);
  EXPECT_TRUE(completed);
  EXPECT_EQ(X(object), 3.0f);
  EXPECT_FALSE(timeless.IsActive());
  EXPECT_FALSE(empty.IsActive());
  EXPECT_TRUE(Log::Contains("endless loop of a tween that takes no time"));
  EXPECT_TRUE(Log::Contains("looping sequence that takes no time"));
}
