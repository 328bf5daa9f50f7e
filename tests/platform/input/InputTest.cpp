/*
 * Queues touches and keys and checks what a component sees of them in its frame step. An event is
 * checked when it is queued, against the state that the events already waiting will lead to; the
 * answer is an empty text or the reason for refusing it. A frame then delivers at most one event
 * for each finger or key, so a press and a release queued together are still seen one after the
 * other. The stick and the automation drivers work on the same input system of the engine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/InputAutomation.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/StickWidget.h"

using namespace Platform;

namespace {

// What game code saw of the first touch and the back key, frame by frame.
class Reader : public Component {
 public:
  std::vector<TouchPhase> phases;
  std::vector<float> xs;
  int touchCounts = 0;
  std::vector<bool> backDown;
  std::vector<bool> backUp;

 protected:
  void OnFrame() override {
    InputSystem& input = InputSystem::Of(GetEngine());
    // Overwritten in each frame, so it holds the latest count, while the lists keep the whole
    // history.
    touchCounts = input.TouchCount();
    if (auto touch = input.FirstTouch()) {
      phases.push_back(touch->phase);
      xs.push_back(touch->position.x);
    }
    backDown.push_back(input.GetKeyDown(KeyCode::Back));
    backUp.push_back(input.GetKeyUp(KeyCode::Back));
  }
};

struct InputFixture : ::testing::Test {
  Engine engine;
  InputSystem& input = InputSystem::Of(engine);
  Reader* reader = engine.CreateObject("Reader")->AddComponent<Reader>();

  void Frame() { engine.Step(1.0f / 60); }
  void SetUp() override { Log::SetEchoToStderr(false); }
  void TearDown() override { Log::SetEchoToStderr(true); }
};

}  // namespace

TEST_F(InputFixture, TouchPhasesReachTheNextFramesOneAtATime) {
  EXPECT_EQ(input.QueueTouch({0, TouchPhase::Began, {100, 500}}), "");
  EXPECT_EQ(input.QueueTouch({0, TouchPhase::Moved, {140, 500}}), "");
  EXPECT_EQ(input.QueueTouch({0, TouchPhase::Ended, {150, 500}}), "");
  EXPECT_TRUE(reader->phases.empty()) << "nothing is seen before a frame";
  // The three events take three frames. The other two frames have no touch and add nothing to the
  // lists.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(reader->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
  EXPECT_EQ(reader->xs, (std::vector<float>{100, 140, 150}));
  EXPECT_EQ(reader->touchCounts, 0) << "an ended touch is gone the frame after";

  input.QueueTouch({0, TouchPhase::Began, {10, 10}});
  Frame();
  Frame();
  EXPECT_EQ(reader->phases.back(), TouchPhase::Stationary) << "a finger with no news holds still";
  input.QueueTouch({0, TouchPhase::Cancelled, {10, 10}});
  Frame();
  EXPECT_EQ(reader->phases.back(), TouchPhase::Cancelled);
}

TEST_F(InputFixture, TheFirstTouchIsTheEarliestFingerStillDown) {
  input.QueueTouch({3, TouchPhase::Began, {1, 0}});
  Frame();
  input.QueueTouch({1, TouchPhase::Began, {2, 0}});
  // This event is for another finger than the one before, so a single frame delivers both. Finger
  // 3 goes from x 1 to 5, a delta of 4.
  input.QueueTouch({3, TouchPhase::Moved, {5, 0}});
  Frame();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.FirstTouch()->fingerId, 3);
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vec2{4, 0}));
  input.QueueTouch({3, TouchPhase::Ended, {5, 0}});
  // In the first frame finger 3 is still listed, as ended; it is gone in the second, and finger 1
  // moves up to be the first touch.
  Frame();
  Frame();
  EXPECT_EQ(input.FirstTouch()->fingerId, 1);
  // An index past the end is answered with an ended touch and a log line.
  EXPECT_EQ(input.GetTouch(5).phase, TouchPhase::Ended);
  EXPECT_TRUE(Log::Contains("no touch 5"));
}

TEST_F(InputFixture, EventsThatDoNotFollowFromTheStateAreRefused) {
  EXPECT_EQ(input.QueueTouch({0, TouchPhase::Moved, {0, 0}}), "finger 0 is not down");
  EXPECT_EQ(input.QueueTouch({0, TouchPhase::Began, {0, 0}}), "");
  EXPECT_EQ(input.QueueTouch({0, TouchPhase::Began, {0, 0}}), "finger 0 is already down") << "counting queued events";
  EXPECT_EQ(input.QueueTouch({-1, TouchPhase::Began, {0, 0}}), "finger -1: finger ids are 0 or more");
  EXPECT_EQ(input.QueueTouch({1, TouchPhase::Began, {NAN, 0}}), "finger 1: the position must be finite");
  EXPECT_EQ(input.QueueKey(KeyCode::B, false), "key B is not pressed");
  EXPECT_EQ(input.QueueKey(KeyCode::B, true), "");
  EXPECT_EQ(input.QueueKey(KeyCode::B, true), "key B is already pressed");
  EXPECT_TRUE(Log::Contains("finger 0 is not down"));
}

TEST_F(InputFixture, KeysAreDownOrUpForTheOneFrameTheyChange) {
  input.QueueKey(KeyCode::Back, true);
  input.QueueKey(KeyCode::Back, false);
  for (int i = 0; i < 3; ++i) Frame();
  // Both events were queued before the first frame, yet the press shows in the first and the
  // release in the second.
  EXPECT_EQ(reader->backDown, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(reader->backUp, (std::vector<bool>{false, true, false}));
  // Starts as another key than the one parsed, so a parse that wrote nothing would be noticed.
  KeyCode parsed = KeyCode::Back;
  EXPECT_TRUE(InputSystem::ParseKey("T", parsed));
  EXPECT_EQ(parsed, KeyCode::T);
  EXPECT_FALSE(InputSystem::ParseKey("Escape", parsed));
}

TEST_F(InputFixture, TheAutomationDriversQueueOnTheRunningEngine) {
  Automation::AutomationProbes probes;
  GlamDash::AddInputDrivers(probes);
  ASSERT_TRUE(probes.touch && probes.key);
  EXPECT_EQ(probes.touch({Automation::TouchPhase::Began, 50, 60, 0}), "");
  // The drivers were given no engine. This refusal shows that they reached the fixture's engine
  // and its queue.
  EXPECT_EQ(probes.touch({Automation::TouchPhase::Began, 50, 60, 0}), "finger 0 is already down");
  EXPECT_EQ(probes.key({"N", true}), "");
  Frame();
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).position, (Vec2{50, 60}));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::N));
}

TEST_F(InputFixture, TheStickFollowsTheFirstTouchUntilResetAndLetsGoUntilTheFingerLifts) {
  auto* stick = engine.CreateObject("Joystick")->AddComponent<StickWidget>();
  stick->radius = 100;
  input.QueueTouch({0, TouchPhase::Began, {300, 300}});
  input.QueueTouch({0, TouchPhase::Moved, {350, 100}});
  Frame();
  Frame();
  EXPECT_TRUE(stick->IsHeld());
  // The finger has moved by {50, -200} from where it went down. Divided by the radius of 100 that
  // is {0.5, -2}, and y is then held at -1 without changing x, so each axis has its own limit.
  EXPECT_EQ(stick->Value(), (Vec2{0.5f, -1}));
  // The finger is still down here. Its next move must not take hold of the stick again, and only a
  // new touch may.
  stick->Reset();
  input.QueueTouch({0, TouchPhase::Moved, {400, 300}});
  Frame();
  EXPECT_EQ(stick->Value(), (Vec2{0, 0})) << "the finger that was down no longer drives it";
  input.QueueTouch({0, TouchPhase::Ended, {400, 300}});
  input.QueueTouch({0, TouchPhase::Began, {0, 0}});
  // The new touch starts at {0, 0}, which becomes the new centre: -100 / 100 gives -1. The three
  // events need the three frames below.
  input.QueueTouch({0, TouchPhase::Moved, {-100, 0}});
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(stick->Value(), (Vec2{-1, 0})) << "a new touch drives it again";
  // Hiding the stick lets go of it even though the finger has not lifted.
  stick->Object().SetActive(false);
  EXPECT_FALSE(stick->IsHeld());
}
