/*
 * Tests the easing maths on its own through static functions of Easing, with no engine and no
 * running tween. One sweep checks each pairing of curve and direction at its ends and around the
 * middle. The other tests pin known values, overshoot, the limits of progress and the shape of a
 * punch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/tween/Easing.h"

using namespace Platform;

namespace {

// Walks both enums from 0 up to their Count value, so a curve or direction added before Count
// joins the sweep without a change here.
std::vector<Ease> AllEases() {
  std::vector<Ease> all;
  for (int c = 0; c < static_cast<int>(EaseCurve::Count); ++c) {
    for (int d = 0; d < static_cast<int>(EaseDirection::Count); ++d) {
      all.push_back({static_cast<EaseCurve>(c), static_cast<EaseDirection>(d)});
    }
  }
  return all;
}

}  // namespace

TEST(TweenEasing, EveryCurveStartsAtZeroEndsAtOneAndHasNoJump) {
  for (Ease ease : AllEases()) {
    SCOPED_TRACE(Easing::Name(ease) + " direction " + std::to_string(static_cast<int>(ease.direction)));
    EXPECT_EQ(Easing::Evaluate(ease, 0), 0.0f);
    EXPECT_EQ(Easing::Evaluate(ease, 1), 1.0f);
    // The raw formulas themselves must meet the ends, or the pinning hides a
    // wrong curve behind a jump in the last frame.
    Easing::Function f = Easing::FunctionOf(ease);
    EXPECT_NEAR(f(0), 0.0f, 1e-3f);
    EXPECT_NEAR(f(1), 1.0f, 1e-3f);
    // In-out curves are stitched at the middle (circ is steep there).
    EXPECT_NEAR(f(0.5f - 1e-4f), f(0.5f + 1e-4f), 0.05f);
  }
}

TEST(TweenEasing, KnownValuesInTheMiddle) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The less obvious values: in-out quint at 0.25 is 16 * 0.25^5 = 0.015625, in-sine at the middle
  // is 1 - cos(pi / 4), and out-bounce first touches 1 at t = 1 / 2.75.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},         {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutCubic, 0.5f, 0.5f},     {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InSine, 0.5f, 0.29289322f},  {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::OutBounce, 1 / 2.75f, 1.0f},
      {Ease::InOutExpo, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Easing::Name(c.ease));
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(TweenEasing, BackAndElasticOvershoot) {
  // Samples t from 0.01 to 0.99 and leaves out the pinned ends, so a value below 0 must come from
  // inside the curve.
  auto lowest = [](Ease ease) {
    float low = 1;
    for (int i = 1; i < 100; ++i) low = std::min(low, Easing::Evaluate(ease, i / 100.0f));
    return low;
  };
  auto highest = [](Ease ease) {
    float high = 0;
    for (int i = 1; i < 100; ++i) high = std::max(high, Easing::Evaluate(ease, i / 100.0f));
    return high;
  };
  EXPECT_LT(lowest(Ease::InBack), -0.09f);  // pulls back about 10 % first
  EXPECT_GT(highest(Ease::OutBack), 1.09f);
  EXPECT_LT(lowest(Ease::InElastic), 0.0f);
  EXPECT_GT(highest(Ease::OutElastic), 1.0f);
  // The control case: a curve without overshoot stays within 1.
  EXPECT_LE(highest(Ease::OutQuad), 1.0f);
}

TEST(TweenEasing, ProgressHandlesZeroDurationAndOutOfRangeTime) {
  // No duration counts as finished, where time / duration would be 0 / 0.
  EXPECT_EQ(Easing::Progress(0, 0), 1.0f);
  EXPECT_EQ(Easing::Progress(-1, 2), 0.0f);
  EXPECT_EQ(Easing::Progress(3, 2), 1.0f);
  EXPECT_EQ(Easing::Progress(1, 4), 0.25f);
}

TEST(TweenEasing, PunchSwingsOutThenBackSmallerAndEndsAtRest) {
  struct Case {
    int vibrato;
    float elasticity;
  };
  for (Case c : {Case{1, 1.0f}, Case{10, 1.0f}, Case{10, 0.0f}, Case{0, 1.0f}}) {
    SCOPED_TRACE("vibrato " + std::to_string(c.vibrato) + " elasticity " + std::to_string(c.elasticity));
    EXPECT_EQ(Easing::Punch(0, c.vibrato, c.elasticity), 0.0f);
    EXPECT_EQ(Easing::Punch(1, c.vibrato, c.elasticity), 0.0f);
    float high = 0;
    float low = 0;
    // A thousand fine steps, so that the short first swing at vibrato 10 is sampled close to its
    // peak.
    for (int i = 1; i < 1000; ++i) {
      float v = Easing::Punch(i / 1000.0f, c.vibrato, c.elasticity);
      high = std::max(high, v);
      low = std::min(low, v);
    }
    EXPECT_GT(high, 0.95f) << "the first swing reaches the full strength";
    EXPECT_LE(high, 1.0f);
    // Either setting at zero takes away the swing back, so the curve may touch 0 but not cross it.
    if (c.elasticity == 0 || c.vibrato == 0) {
      EXPECT_GE(low, 0.0f) << "no swing back";
    } else {
      EXPECT_LT(low, 0.0f);
      EXPECT_GT(low, -high) << "each swing is smaller than the one before";
    }
  }
}
