/*
 * Drives a Movable prop for 12 simulated seconds and checks the range and timing of its slide
 * along local x. The cases are a slide from -2 to 2, the same prop with isMoving off, which must
 * stay at -2, and a slide whose end equals its start.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "character/Movable.h"
#include "platform/scene/Engine.h"

namespace {

struct MovableCase {
  bool isMoving;
  float start;
  float moveTo;
  float low, high;  // the range of local x seen over two full slides
};

TEST(MovableSlideTest, APropSlidesToItsFarEndAndBackForEver) {
  for (MovableCase c :
       {MovableCase{true, -2, 2, -2, 2}, MovableCase{false, -2, 2, -2, -2}, MovableCase{true, 1, 1, 1, 1}}) {
    Platform::Engine engine;
    Platform::SceneObject* prop = nullptr;
    {
      Platform::Engine::BuildScope scope(engine);
      prop = engine.CreateObject("Prop");
      prop->GetNode().SetLocalPosition({c.start, 0, 5});
      auto* movable = prop->AddComponent<Movable>();
      movable->isMoving = c.isMoving;
      movable->moveTo = c.moveTo;
    }
    float low = c.start, high = c.start;
    float atThree = 0, atSix = 0;
    constexpr float kFrame = 1.0f / 60;
    // 720 frames at 60 a second are 12 s: two slides of 3 s out and 3 s back, sampled at frames
    // 180 and 360.
    for (int frame = 1; frame <= 720; ++frame) {
      engine.Step(kFrame);
      float x = prop->GetNode().LocalPosition().x;
      low = std::min(low, x);
      high = std::max(high, x);
      if (frame == 180) atThree = x;
      if (frame == 360) atSix = x;
    }
    EXPECT_NEAR(low, c.low, 1e-3f) << c.isMoving << c.moveTo;
    EXPECT_NEAR(high, c.high, 1e-3f) << c.isMoving << c.moveTo;
    if (!c.isMoving) continue;
    EXPECT_NEAR(atThree, c.moveTo, 0.05f) << "the far end after 3 s";
    EXPECT_NEAR(atSix, c.start, 0.05f) << "back after 6 s";
  }
}

}  // namespace
