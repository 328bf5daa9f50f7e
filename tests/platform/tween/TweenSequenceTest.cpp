/*
 * Plays tween sequences in a real Engine, advanced by hand in fixed frames, and checks where
 * objects stand and in which order callbacks ran. Each test builds its steps from the fixture's
 * helpers, whose callbacks append names to one shared trace. Engine time moves only through Run or
 * Step, so the positions expected after each call can be worked out from the step durations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

using namespace Platform;

namespace {

struct TweenSequenceTest : ::testing::Test {
  // The log is reached through static calls and outlives a test, so old lines are taken out first;
  // otherwise Log::Contains could match a message from an earlier test.
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  // Rounds the frame count, since a float quotient may land just under a whole number: 0.5 s at
  // 0.25 s makes 2 frames.
  void Run(float seconds, float dt = 0.25f) { engine.Advance(static_cast<int>(std::lround(seconds / dt)), dt); }
  std::function<void()> Note(std::string what) {
    return [this, what] { trace.push_back(what); };
  }
  TweenHandle MoveX(SceneObject* object, float x, float duration, const char* done) {
    return Tween::LocalMoveX(object, x, duration).SetEase(Ease::Linear).OnComplete(Note(done));
  }
  float X(const SceneObject* object) const { return object->GetNode().LocalPosition().x; }

  // Declared before the engine and so destroyed after it, because callbacks held by tweens write
  // here.
  std::vector<std::string> trace;
  Engine engine;
};

}  // namespace

TEST_F(TweenSequenceTest, PauseBeforeThenStepsInOrderEachStartingWhereTheLastEnded) {
  SceneObject* coin = engine.CreateObject("Coin");
  // PrependInterval is called last but plays first: pause until 0.5 s, first move until 1.5 s,
  // second until 2.5 s, then the callback and the completion.
  TweenSequence sequence = TweenSequence::Create()
                               .Append(MoveX(coin, 2, 1, "first"))
                               .Append(MoveX(coin, 4, 1, "second"))
                               .AppendCallback(Note("callback"))
                               .PrependInterval(0.5f)
                               .OnComplete(Note("sequence"));
  const Vec3& at = coin->GetNode().LocalPosition();
  coin->GetNode().SetLocalPosition({1, at.y, at.z});  // start values are taken when each step begins
  Run(0.5f);
  EXPECT_EQ(X(coin), 1.0f);
  Run(0.5f);
  // Half of the way from 1, where the coin was put after the sequence was built, to 2.
  EXPECT_FLOAT_EQ(X(coin), 1.5f);
  Run(0.5f);
  EXPECT_EQ(X(coin), 2.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
  Run(0.5f);
  EXPECT_FLOAT_EQ(X(coin), 3.0f);
  Run(0.5f);
  EXPECT_EQ(X(coin), 4.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "callback", "sequence"}));
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenSequenceTest, OneLongFrameCarriesThroughTheSteps) {
  SceneObject* coin = engine.CreateObject("Coin");
  TweenSequence::Create().Append(MoveX(coin, 1, 1, "first")).Append(MoveX(coin, 3, 1, "second"));
  // The first move uses 1 s of the frame and the remaining 0.5 s goes to the second: 1 + (3 - 1) *
  // 0.5 = 2.
  engine.Step(1.5f);
  EXPECT_FLOAT_EQ(X(coin), 2.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"first"}));
}

TEST_F(TweenSequenceTest, JoinAndInsertRunBesideTheAppendedStep) {
  SceneObject* box = engine.CreateObject("Box");
  TweenSequence::Create()
      .Append(MoveX(box, 1, 1, "move"))
      .Join(Tween::Scale(box, 2, 1).SetEase(Ease::Linear))
      .Insert(0.5f, Tween::LocalRotate(box, {0, 90, 0}, 0.5f))
      .OnComplete(Note("sequence"));
  Run(0.5f);
  EXPECT_FLOAT_EQ(X(box), 0.5f);
  EXPECT_EQ(box->GetNode().LocalScale(), Vec3(1.5f, 1.5f, 1.5f));
  // The inserted rotation starts at 0.5 s, so at this moment it has not turned the box yet.
  EXPECT_EQ(box->GetNode().LocalRotation(), Quat::Identity());
  Run(0.5f);
  EXPECT_EQ(box->GetNode().LocalRotation(), Quat::FromEuler({0, 90, 0}));
  EXPECT_EQ(trace, (std::vector<std::string>{"move", "sequence"}));
}

TEST_F(TweenSequenceTest, LoopingSequencesReplayOrReverseTheirSteps) {
  struct Case {
    const char* name;
    LoopType type;
    std::vector<float> xEveryHalfSecond;
    std::vector<std::string> trace;
  };
  // At 2 s a restarting sequence already shows the start of its next round, x = 0, while a yoyo
  // stands at its turning point, x = 2. Running backwards does not call the completions of the
  // steps again, so the yoyo trace has "a" and "b" once.
  const Case cases[] = {
      {"restart", LoopType::Restart, {0.5f, 1, 1.5f, 0, 0.5f, 1, 1.5f, 2}, {"a", "b", "a", "b", "sequence"}},
      {"yoyo", LoopType::Yoyo, {0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0}, {"a", "b", "sequence"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    SceneObject* box = engine.CreateObject(c.name);
    TweenSequence::Create()
        .Append(MoveX(box, 1, 1, "a"))
        .Append(MoveX(box, 2, 1, "b"))
        .SetLoops(2, c.type)
        .OnComplete(Note("sequence"));
    for (float x : c.xEveryHalfSecond) {
      Run(0.5f, 0.5f);
      EXPECT_FLOAT_EQ(X(box), x);
    }
    EXPECT_EQ(trace, c.trace);
  }
}

TEST_F(TweenSequenceTest, PartsItCannotTakeAreRefusedAndLogged) {
  SceneObject* box = engine.CreateObject("Box");
  TweenHandle running = Tween::Scale(box, 2, 1);
  engine.Step(0.25f);
  TweenHandle endless = Tween::LocalMoveX(box, 1, 1).SetLoops(-1, LoopType::Yoyo);
  // The interval gives the sequence a valid part, so it still runs after both refusals and can be
  // tested as started below.
  TweenSequence sequence = TweenSequence::Create().AppendInterval(1).Append(running).Append(endless);
  EXPECT_TRUE(Log::Contains("only a tween that has not started"));
  EXPECT_TRUE(Log::Contains("an endless tween cannot be part of a sequence"));
  EXPECT_TRUE(running.IsActive()) << "a running tween refused stays as it was";
  EXPECT_FALSE(endless.IsActive()) << "a fresh tween refused does not run on its own";
  engine.Step(0.25f);
  TweenHandle late = Tween::LocalMoveX(box, 1, 1);
  sequence.Append(late);
  EXPECT_TRUE(Log::Contains("cannot change once it has started"));
  EXPECT_FALSE(late.IsActive());
}

TEST_F(TweenSequenceTest, KillingTheTargetOfAPartEndsTheSequence) {
  SceneObject* first = engine.CreateObject("First");
  SceneObject* second = engine.CreateObject("Second");
  TweenSequence sequence = TweenSequence::Create(first)
                               .Append(MoveX(first, 1, 1, "first"))
                               .Append(MoveX(second, 1, 1, "second"))
                               .OnComplete(Note("sequence"));
  Run(0.5f);
  // The second move has not begun, yet the kill finds the sequence through it and counts the two
  // as one. Completing then finishes the whole sequence, including the first object's move.
  EXPECT_EQ(Tween::KillTweensOf(second, true), 1);
  EXPECT_FALSE(sequence.IsActive());
  EXPECT_EQ(X(second), 1.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second", "sequence"}));

  // Here no part moves the object; the sequence is found through the target given to Create.
  TweenSequence owned = TweenSequence::Create(second).AppendInterval(1).OnComplete(Note("owned"));
  EXPECT_EQ(Tween::KillTweensOf(second), 1);
  EXPECT_FALSE(owned.IsActive());
}
