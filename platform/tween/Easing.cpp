/*
 * Maps progress to an eased share of the way through stateless functions, which kTable lists by
 * curve and direction for FunctionOf to pick by index. Evaluate pins both ends before calling a
 * curve, so through it the formulas only see values strictly between 0 and 1. Punch stands outside
 * the table and computes a decaying swing directly.
 */
#include "platform/tween/Easing.h"

#include <cmath>

namespace Platform {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float Linear(float t) { return t; }

float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }

template <int N>
float InPower(float t) {
  return std::pow(t, static_cast<float>(N));
}
template <int N>
float OutPower(float t) {
  return 1 - std::pow(1 - t, static_cast<float>(N));
}
template <int N>
float InOutPower(float t) {
  // The factor makes the halves meet: for N = 2 at t = 0.5 this side gives 2 * 0.25 = 0.5, the
  // other 1 - 1 / 2 = 0.5.
  if (t < 0.5f) return std::pow(2.0f, static_cast<float>(N - 1)) * std::pow(t, static_cast<float>(N));
  return 1 - std::pow(-2 * t + 2, static_cast<float>(N)) / 2;
}

// At t = 0 this is 2^-10, about 0.001; the exact 0 comes from Evaluate.
float InExpo(float t) { return std::pow(2.0f, 10 * t - 10); }
float OutExpo(float t) { return 1 - std::pow(2.0f, -10 * t); }
float InOutExpo(float t) {
  if (t < 0.5f) return std::pow(2.0f, 20 * t - 10) / 2;
  return (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}

float InCirc(float t) { return 1 - std::sqrt(1 - t * t); }
float OutCirc(float t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
float InOutCirc(float t) {
  if (t < 0.5f) return (1 - std::sqrt(1 - 4 * t * t)) / 2;
  float u = -2 * t + 2;
  return (std::sqrt(1 - u * u) + 1) / 2;
}

float InBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float OutBack(float t) {
  float u = t - 1;
  return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
  if (t < 0.5f) {
    float u = 2 * t;
    return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
  }
  float u = 2 * t - 2;
  return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
}

float InElastic(float t) { return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3)); }
float OutElastic(float t) { return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1; }
float InOutElastic(float t) {
  // Both halves share this wave; at t = 0.5 it is -1, so each side gives 0.5 and the curve has no
  // jump.
  float wave = std::sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
  if (t < 0.5f) return -(std::pow(2.0f, 20 * t - 10) * wave) / 2;
  return std::pow(2.0f, -20 * t + 10) * wave / 2 + 1;
}

// Four parabolas, each shifted to its own low point. The first reaches 1 at t = 1 / d, as n equals
// d * d; the second dips to 0.75 at t = 1.5 / d.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
float InOutBounce(float t) {
  if (t < 0.5f) return (1 - OutBounce(1 - 2 * t)) / 2;
  return (1 + OutBounce(2 * t - 1)) / 2;
}

}  // namespace

// Row and column order must match EaseCurve and EaseDirection: OutQuad is 2 * 3 + 1 = 7,
// OutPower<2>. A curve added to the enum without a row here would leave null pointers at the end.
const Easing::Function Easing::kTable[kCurves * kDirections] = {
    Linear,     Linear,      Linear,
    InSine,     OutSine,     InOutSine,
    InPower<2>, OutPower<2>, InOutPower<2>,
    InPower<3>, OutPower<3>, InOutPower<3>,
    InPower<4>, OutPower<4>, InOutPower<4>,
    InPower<5>, OutPower<5>, InOutPower<5>,
    InExpo,     OutExpo,     InOutExpo,
    InCirc,     OutCirc,     InOutCirc,
    InBack,     OutBack,     InOutBack,
    InElastic,  OutElastic,  InOutElastic,
    InBounce,   OutBounce,   InOutBounce,
};

namespace {

// Repeated here because the name arrays, outside the class, cannot reach Easing's private
// constants.
constexpr int kCurves = static_cast<int>(EaseCurve::Count);
constexpr int kDirections = static_cast<int>(EaseDirection::Count);

constexpr const char* kCurveNames[kCurves] = {"Linear", "Sine", "Quad",  "Cubic",   "Quart", "Quint",
                                              "Expo",   "Circ", "Back", "Elastic", "Bounce"};
constexpr const char* kDirectionNames[kDirections] = {"In", "Out", "InOut"};

}  // namespace

std::string Easing::Name(Ease ease) {
  if (!IsValid(ease)) return "(unknown ease)";
  if (ease.curve == EaseCurve::Linear) return "Linear";
  return std::string(kDirectionNames[static_cast<int>(ease.direction)]) + kCurveNames[static_cast<int>(ease.curve)];
}

float Easing::Punch(float t, int vibrato, float elasticity) {
  // Written as a negation so that NaN also answers 0.
  if (!(t > 0) || t >= 1) return 0;
  // With vibrato 1 there are two swings: t = 0.25 peaks at 1, and t = 0.75 gives along = 1.5,
  // swing 1, amplitude 0.5, so -0.5 * elasticity.
  int swings = (vibrato > 0 ? vibrato : 0) + 1;
  float along = t * static_cast<float>(swings);
  int swing = static_cast<int>(along);
  float amplitude = static_cast<float>(swings - swing) / static_cast<float>(swings);
  float side = swing % 2 == 0 ? 1.0f : -elasticity;
  return side * amplitude * std::sin(kPi * (along - static_cast<float>(swing)));
}

}  // namespace Platform
