/*
 * Checks the order in which the engine calls component hooks and resumes sequences. The helper
 * components push short strings into a trace, and a test drives the engine by loading a scene,
 * stepping, or switching objects on and off, then compares the trace with an expected list. Many
 * tests clear the trace just before the part under test, so that the calls made during setup don't
 * count. The trace and the engine live in the fixture, and helpers hold a plain pointer to the
 * trace, which has to be set before the first hook that writes to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"

using namespace Platform;

namespace {

// Writes every notification it gets into a shared trace.
class Recorder : public Component {
 public:
  // May stay null: Say then drops the notification. Waiter and Clocks have no such check, so their
  // trace must be set before they run.
  std::vector<std::string>* trace = nullptr;
  std::string label;

  // Joins label and hook with a colon, so label "a" in OnCreate gives "a:create". The label has to
  // be set before creation, or the first entries would read ":create" and ":enable".
  void Say(const std::string& what) {
    if (trace != nullptr) trace->push_back(label + ":" + what);
  }

 protected:
  void OnCreate() override { Say("create"); }
  void OnEnable() override { Say("enable"); }
  void OnDisable() override { Say("disable"); }
  void OnFirstFrame() override { Say("first"); }
  void OnFrame() override { Say("frame"); }
  void OnDestroy() override { Say("destroy"); }
};

class Waiter : public Component {
 public:
  std::vector<std::string>* trace = nullptr;
  // Each wait sits between two entries, so the last entry in the trace tells which wait the
  // sequence is held at. The one-second wait is in game time, and the wait after it takes one more
  // frame.
  Sequence Run() {
    trace->push_back("begin");
    co_await WaitSeconds(1.0f);
    trace->push_back("after 1s");
    co_await NextFrame();
    trace->push_back("next frame");
  }
};

// On its first frame switches two recorders on and adds a third.
class Switcher : public Component {
 public:
  // Named for their place in the creation order relative to this component: one is made before it
  // and one after. That decides whether the running pass can still reach them.
  Ref<Recorder> early;
  Ref<Recorder> late;
  std::function<void()> addRecorder;

 protected:
  // All three changes happen in the middle of the engine's first-frame pass. addRecorder is called
  // without a check, so it must be set before the first step; an empty std::function would throw.
  void OnFirstFrame() override {
    if (Recorder* each = early.Get()) each->SetEnabled(true);
    if (Recorder* each = late.Get()) each->SetEnabled(true);
    addRecorder();
  }
};

// Runs whatever it is given in its per-frame step.
class Actor : public Component {
 public:
  std::function<void()> act;

 protected:
  void OnFrame() override {
    // Stays empty until a test sets it, so the actor can be stepped through the setup frames
    // without doing anything.
    if (act) act();
  }
};

struct EngineFixture : ::testing::Test {
  std::vector<std::string> trace;  // outlives the engine, which reports into it at shutdown
  Engine engine;

  // The scope holds creation back until it closes at the return, after trace and label are set, so
  // "create" and "enable" are already in the trace when the caller gets the pointer. Called inside
  // another open scope, as in scene composition or the batch test, creation waits for the outer
  // one to end instead.
  Recorder* AddRecorder(SceneObject* object, std::string label) {
    Engine::BuildScope scope(engine);  // the trace must be set before it is created
    auto* recorder = object->AddComponent<Recorder>();
    recorder->trace = &trace;
    recorder->label = std::move(label);
    return recorder;
  }
};

}  // namespace

// B is a child of A, and the hooks go in phases across the whole scene, not object by object: both
// creates, then both enables. In the first step both first frames come before either frame, so a
// component's OnFrame can rely on its neighbours having had OnFirstFrame.
TEST_F(EngineFixture, SceneLoadCreatesAllThenEnablesAllThenFirstFramesBeforeSteps) {
  engine.RegisterScene("Fixture", [&](Engine& e) {
    SceneObject* a = e.CreateObject("A");
    AddRecorder(a, "a");
    SceneObject* b = e.CreateObject("B", &a->GetNode());
    AddRecorder(b, "b");
  });
  trace.clear();
  ASSERT_TRUE(engine.LoadScene("Fixture"));
  // Fields are set during composition, so nothing may run before it ends.
  EXPECT_EQ(trace, (std::vector<std::string>{"a:create", "b:create", "a:enable", "b:enable"}));
  trace.clear();
  engine.Step(1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"a:first", "b:first", "a:frame", "b:frame"}));
}

// Hiding the parent leaves the child's own switch alone, yet the child's recorder is disabled and
// its sequence ended at once, without waiting for a step.
TEST_F(EngineFixture, HidingDisablesDescendantsAndEndsTheirSequences) {
  SceneObject* parent = engine.CreateObject("Parent");
  SceneObject* child = engine.CreateObject("Child", &parent->GetNode());
  AddRecorder(child, "c");
  auto* waiter = child->AddComponent<Waiter>();
  waiter->trace = &trace;
  SequenceHandle handle = waiter->StartSequence(waiter->Run());
  EXPECT_TRUE(engine.IsSequenceRunning(handle));
  trace.clear();
  parent->SetActive(false);
  EXPECT_EQ(trace, (std::vector<std::string>{"c:disable"}));
  EXPECT_FALSE(engine.IsSequenceRunning(handle));
  // 120 steps of 1/60 make two seconds, twice the wait in Run, so a sequence that was still alive
  // would have written "after 1s" by now.
  engine.Advance(120, 1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"c:disable"}));
  parent->SetActive(true);
  EXPECT_EQ(trace.back(), "c:enable");
}

// Destroy only marks the object. Until the step ends, references resolve and lookups find the
// component, so code in the same frame can go on using it.
TEST_F(EngineFixture, DestructionWaitsForTheEndOfTheFrameAndDisablesFirst) {
  SceneObject* object = engine.CreateObject("Doomed");
  Recorder* recorder = AddRecorder(object, "d");
  Ref<Recorder> ref(recorder);
  ObjectRef objectRef(object);
  trace.clear();
  engine.Destroy(object);
  EXPECT_TRUE(ref);
  EXPECT_EQ(engine.FindFirst<Recorder>(), recorder);
  engine.Step(1.0f / 60);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objectRef);
  EXPECT_EQ(engine.FindFirst<Recorder>(), nullptr);
  // Guards the index arithmetic below. Only the last two entries are compared, because the doomed
  // object may still take part in the step that ends it; the rule is that disable comes directly
  // before destroy.
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[trace.size() - 2], "d:disable");
  EXPECT_EQ(trace.back(), "d:destroy");
}

// A time scale of zero stops the game clock but not the frames or the unscaled clock: 120 steps
// leave time at 0 and unscaledTime at about 2.
TEST_F(EngineFixture, GameTimeStandsStillAtTimeScaleZero) {
  SceneObject* object = engine.CreateObject("W");
  auto* waiter = object->AddComponent<Waiter>();
  waiter->trace = &trace;
  waiter->StartSequence(waiter->Run());
  engine.SetTimeScale(0);
  engine.Advance(120, 1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin"}));
  EXPECT_DOUBLE_EQ(engine.GetTime().time, 0.0);
  // 1/60 has no exact float, and over 120 steps that rounding alone adds up to about 1e-7, hence a
  // tolerance instead of equality.
  EXPECT_NEAR(engine.GetTime().unscaledTime, 2.0, 1e-6);
  engine.SetTimeScale(1);
  // Sixty steps make the one second that the wait needs. It has to end on the last of them: any
  // earlier, and "next frame" would be in the trace as well.
  engine.Advance(60, 1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "after 1s"}));
  engine.Step(1.0f / 60);
  EXPECT_EQ(trace.back(), "next frame");
}

namespace {

class Clocks : public Component {
 public:
  std::vector<std::string>* trace = nullptr;
  bool flag = false;

  Sequence RealTime() {
    co_await WaitRealSeconds(0.5f);
    trace->push_back("real");
  }
  // Reads frameCount after resuming. "end 1" therefore proves that the sequence woke within frame
  // 1 and not at the start of the next one.
  Sequence EndOfFrames() {
    co_await EndOfFrame();
    trace->push_back("end " + std::to_string(GetEngine().GetTime().frameCount));
    co_await EndOfFrame();
    trace->push_back("end " + std::to_string(GetEngine().GetTime().frameCount));
  }
  // The condition captures this and reads flag each time it is tested, so the component must live
  // as long as the sequence waits.
  Sequence Until() {
    co_await WaitUntil([this] { return flag; });
    trace->push_back("until");
  }

 protected:
  void OnFrame() override { trace->push_back("frame " + std::to_string(GetEngine().GetTime().frameCount)); }
};

}  // namespace

// Two steps of 0.25 make up the half second of real time although the time scale is zero. In the
// second frame the order is OnFrame, then the timed wait, then the end-of-frame wait, so "real"
// must stand between "frame 2" and "end 2".
TEST_F(EngineFixture, RealTimeGoesOnAtTimeScaleZeroAndEndOfFrameFollowsTheFrame) {
  SceneObject* object = engine.CreateObject("C");
  auto* clocks = object->AddComponent<Clocks>();
  clocks->trace = &trace;
  engine.SetTimeScale(0);
  clocks->StartSequence(clocks->RealTime());
  clocks->StartSequence(clocks->EndOfFrames());
  engine.Step(0.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"frame 1", "end 1"}));
  engine.Step(0.25f);
  EXPECT_EQ(trace, (std::vector<std::string>{"frame 1", "end 1", "frame 2", "real", "end 2"}));
}

// Two sequences wait for the same flag and one is stopped before it is set. A count of 1 shows
// both that the other woke and that the stopped one did not; with both alive it would be 2.
TEST_F(EngineFixture, ConditionWaitsAndStoppedSequencesRunNoFurther) {
  SceneObject* object = engine.CreateObject("C");
  auto* clocks = object->AddComponent<Clocks>();
  // Can be local although it goes before the engine does, since Clocks writes only from its frame
  // step and its sequences, not on destruction.
  std::vector<std::string> own;
  clocks->trace = &own;
  SequenceHandle waiting = clocks->StartSequence(clocks->Until());
  SequenceHandle stopped = clocks->StartSequence(clocks->Until());
  clocks->StopSequence(stopped);
  engine.Step(1.0f / 60);
  clocks->flag = true;
  engine.Step(1.0f / 60);
  EXPECT_EQ(std::count(own.begin(), own.end(), "until"), 1);
  EXPECT_FALSE(engine.IsSequenceRunning(waiting));
}

// A component on a hidden object isn't even created. Its create and enable come together when the
// object is first shown, without waiting for a step, just as they do for a component added to a
// visible one.
TEST_F(EngineFixture, ComponentAddedLaterGetsTheSameStepsAndHiddenOnesWaitToBeShown) {
  SceneObject* hidden = engine.CreateObject("Hidden");
  hidden->SetActive(false);
  AddRecorder(hidden, "h");
  EXPECT_TRUE(trace.empty()) << "nothing runs on a hidden object";
  SceneObject* shown = engine.CreateObject("Shown");
  AddRecorder(shown, "s");
  EXPECT_EQ(trace, (std::vector<std::string>{"s:create", "s:enable"}));
  trace.clear();
  engine.Step(1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"s:first", "s:frame"}));
  trace.clear();
  hidden->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"h:create", "h:enable"}));
}

// Each switch reports at once, so off and on again within one frame leaves two entries instead of
// cancelling out. Destroying the parent takes the child with it at the end of the step.
TEST_F(EngineFixture, EnableDisableEnableAndDestroyingAParentTakesItsChildren) {
  SceneObject* parent = engine.CreateObject("Parent");
  SceneObject* child = engine.CreateObject("Child", &parent->GetNode());
  Recorder* recorder = AddRecorder(child, "c");
  trace.clear();
  recorder->SetEnabled(false);
  recorder->SetEnabled(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"c:disable", "c:enable"}));
  ObjectRef childRef(child);
  engine.Destroy(parent);
  engine.Step(1.0f / 60);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(engine.RootObjects().empty());
}

// Creation order is e, switcher, l, then n, and the pass is at the switcher when the switching
// happens. Late lies ahead and gets its first frame in the same pass; early and new have to wait
// for the next step. Neither gets a frame in the step that skipped its first frame, and late gets
// no second first frame.
TEST_F(EngineFixture, FirstFramesAreOnePassInCreationOrder) {
  Recorder* early = AddRecorder(engine.CreateObject("Early"), "e");
  early->SetEnabled(false);
  auto* switcher = engine.CreateObject("Switcher")->AddComponent<Switcher>();
  Recorder* late = AddRecorder(engine.CreateObject("Late"), "l");
  late->SetEnabled(false);
  switcher->early = early;
  switcher->late = late;
  switcher->addRecorder = [this] { AddRecorder(engine.CreateObject("New"), "n"); };
  trace.clear();

  engine.Step(1.0f / 60);
  // The pass has gone by the early one, and the new one came after it began.
  EXPECT_EQ(trace, (std::vector<std::string>{"e:enable", "l:enable", "n:create", "n:enable", "l:first", "l:frame"}));
  trace.clear();
  engine.Step(1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"e:first", "n:first", "e:frame", "l:frame", "n:frame"}));
}

// The first frame is given once in a component's life, not once per showing. After being hidden
// for a frame and shown again, it gets enable and then goes straight on to its frame.
TEST_F(EngineFixture, AStartedComponentShownAgainStepsWithoutASecondFirstFrame) {
  SceneObject* object = engine.CreateObject("Object");
  AddRecorder(object, "r");
  engine.Step(1.0f / 60);
  object->SetActive(false);
  trace.clear();
  engine.Step(1.0f / 60);
  EXPECT_TRUE(trace.empty());
  object->SetActive(true);
  engine.Step(1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"r:enable", "r:frame"}));
}

// Components are added as right, left, first but created as first, left, right: a parent before
// its children, siblings by their index, roots by their order. Both batches finish their creates
// before the first enable.
TEST_F(EngineFixture, ABatchIsCreatedInSceneOrderWhateverOrderItWasBuiltIn) {
  SceneObject* first = engine.CreateObject("First");
  SceneObject* left = engine.CreateObject("Left", &first->GetNode());
  SceneObject* right = engine.CreateObject("Right", &first->GetNode());
  SceneObject* second = engine.CreateObject("Second");
  SceneObject* kept = engine.CreateTemplate("Kept");
  trace.clear();
  {
    // Within one subtree; shown again inside the batch, a component is listed twice.
    Engine::BuildScope scope(engine);
    AddRecorder(right, "right");
    AddRecorder(left, "left");
    // The recorder has not been created yet, so hiding it here reports no disable. Despite being
    // listed twice it must get a single create and enable.
    right->SetActive(false);
    right->SetActive(true);
    AddRecorder(first, "first");
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"first:create", "left:create", "right:create", "first:enable",
                                             "left:enable", "right:enable"}));
  trace.clear();
  {
    // Across roots, with a template's component left out.
    Engine::BuildScope scope(engine);
    AddRecorder(second, "second");
    AddRecorder(kept, "template");
    // Left already has a component from the first batch; only the new one is reported. It comes
    // before Second because its root, First, precedes Second.
    AddRecorder(left, "left2");
  }
  EXPECT_EQ(trace, (std::vector<std::string>{"left2:create", "second:create", "left2:enable", "second:enable"}));
}

// The step runs in creation order: before, actor, after, last. What the actor switches on behind
// it waits for the next step, what it switches on ahead steps in this one, and what it switches
// off ahead is skipped.
TEST_F(EngineFixture, ComponentsSwitchedDuringThePassStepOnlyWhenThePassHasNotReachedThem) {
  Recorder* before = AddRecorder(engine.CreateObject("Before"), "before");
  auto* actor = engine.CreateObject("Actor")->AddComponent<Actor>();
  Recorder* after = AddRecorder(engine.CreateObject("After"), "after");
  Recorder* last = AddRecorder(engine.CreateObject("Last"), "last");
  // Uses up the first frames, so that only plain frames show in the traces below.
  engine.Step(1.0f / 60);
  before->SetEnabled(false);
  after->SetEnabled(false);
  engine.Step(1.0f / 60);  // a frame with both of them off
  actor->act = [&] {
    trace.push_back("act");
    before->SetEnabled(true);
    after->SetEnabled(true);
    last->SetEnabled(false);
  };
  trace.clear();
  engine.Step(1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"act", "before:enable", "after:enable", "last:disable", "after:frame"}));
  // Last is off by now and lies ahead of the actor, so switching it on gives it a frame in this
  // same pass. Before, switched on in the previous step, now gets its frame too.
  actor->act = [&] {
    trace.push_back("act");
    last->SetEnabled(true);
  };
  trace.clear();
  engine.Step(1.0f / 60);
  EXPECT_EQ(trace, (std::vector<std::string>{"before:frame", "act", "last:enable", "after:frame", "last:frame"}));
}
