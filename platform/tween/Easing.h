#pragma once

#include <cstdint>
#include <string>

namespace Platform {

enum class EaseCurve : std::uint8_t { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce, Count };
enum class EaseDirection : std::uint8_t { In, Out, InOut, Count };

// A curve and the end it applies to. Linear is the same in every direction.
struct Ease {
  EaseCurve curve = EaseCurve::Quad;
  EaseDirection direction = EaseDirection::Out;

  constexpr bool operator==(const Ease&) const = default;

  static const Ease Linear;
  static const Ease InSine, OutSine, InOutSine;
  static const Ease InQuad, OutQuad, InOutQuad;
  static const Ease InCubic, OutCubic, InOutCubic;
  static const Ease InQuart, OutQuart, InOutQuart;
  static const Ease InQuint, OutQuint, InOutQuint;
  static const Ease InExpo, OutExpo, InOutExpo;
  static const Ease InCirc, OutCirc, InOutCirc;
  static const Ease InBack, OutBack, InOutBack;
  static const Ease InElastic, OutElastic, InOutElastic;
  static const Ease InBounce, OutBounce, InOutBounce;
};

inline constexpr Ease Ease::Linear{EaseCurve::Linear, EaseDirection::In};
inline constexpr Ease Ease::InSine{EaseCurve::Sine, EaseDirection::In};
inline constexpr Ease Ease::OutSine{EaseCurve::Sine, EaseDirection::Out};
inline constexpr Ease Ease::InOutSine{EaseCurve::Sine, EaseDirection::InOut};
inline constexpr Ease Ease::InQuad{EaseCurve::Quad, EaseDirection::In};
inline constexpr Ease Ease::OutQuad{EaseCurve::Quad, EaseDirection::Out};
inline constexpr Ease Ease::InOutQuad{EaseCurve::Quad, EaseDirection::InOut};
inline constexpr Ease Ease::InCubic{EaseCurve::Cubic, EaseDirection::In};
inline constexpr Ease Ease::OutCubic{EaseCurve::Cubic, EaseDirection::Out};
inline constexpr Ease Ease::InOutCubic{EaseCurve::Cubic, EaseDirection::InOut};
inline constexpr Ease Ease::InQuart{EaseCurve::Quart, EaseDirection::In};
inline constexpr Ease Ease::OutQuart{EaseCurve::Quart, EaseDirection::Out};
inline constexpr Ease Ease::InOutQuart{EaseCurve::Quart, EaseDirection::InOut};
inline constexpr Ease Ease::InQuint{EaseCurve::Quint, EaseDirection::In};
inline constexpr Ease Ease::OutQuint{EaseCurve::Quint, EaseDirection::Out};
inline constexpr Ease Ease::InOutQuint{EaseCurve::Quint, EaseDirection::InOut};
inline constexpr Ease Ease::InExpo{EaseCurve::Expo, EaseDirection::In};
inline constexpr Ease Ease::OutExpo{EaseCurve::Expo, EaseDirection::Out};
inline constexpr Ease Ease::InOutExpo{EaseCurve::Expo, EaseDirection::InOut};
inline constexpr Ease Ease::InCirc{EaseCurve::Circ, EaseDirection::In};
inline constexpr Ease Ease::OutCirc{EaseCurve::Circ, EaseDirection::Out};
inline constexpr Ease Ease::InOutCirc{EaseCurve::Circ, EaseDirection::InOut};
inline constexpr Ease Ease::InBack{EaseCurve::Back, EaseDirection::In};
inline constexpr Ease Ease::OutBack{EaseCurve::Back, EaseDirection::Out};
inline constexpr Ease Ease::InOutBack{EaseCurve::Back, EaseDirection::InOut};
inline constexpr Ease Ease::InElastic{EaseCurve::Elastic, EaseDirection::In};
inline constexpr Ease Ease::OutElastic{EaseCurve::Elastic, EaseDirection::Out};
inline constexpr Ease Ease::InOutElastic{EaseCurve::Elastic, EaseDirection::InOut};
inline constexpr Ease Ease::InBounce{EaseCurve::Bounce, EaseDirection::In};
inline constexpr Ease Ease::OutBounce{EaseCurve::Bounce, EaseDirection::Out};
inline constexpr Ease Ease::InOutBounce{EaseCurve::Bounce, EaseDirection::InOut};

// What a tween uses when the game sets no easing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The easing curves: plain functions of progress, in a table by curve and
// direction. Every curve maps 0 to 0 and 1 to 1 exactly; back and elastic
// overshoot in between.
class Easing {
 public:
  using Function = float (*)(float);

  static Function FunctionOf(Ease ease) { return IsValid(ease) ? kTable[Index(ease)] : kTable[0]; }
  // Progress is clamped to [0, 1] first (NaN counts as 0). Inline: every
  // running tween asks every frame.
  static float Evaluate(Ease ease, float progress) {
    // The ends are pinned here so no curve's rounding can miss a target.
    if (!(progress > 0)) return 0;
    if (progress >= 1) return 1;
    return FunctionOf(ease)(progress);
  }
  // elapsed / duration, clamped to [0, 1]; a duration of 0 is already done.
  static float Progress(double elapsed, double duration) {
    if (!(duration > 0)) return 1;
    double share = elapsed / duration;
    if (!(share > 0)) return 0;
    return share >= 1 ? 1.0f : static_cast<float>(share);
  }
  static bool IsValid(Ease ease) {
    return static_cast<int>(ease.curve) < kCurves && static_cast<int>(ease.direction) < kDirections;
  }
  // "OutQuad", "Linear", ...; for log lines.
  static std::string Name(Ease ease);

  // Offset, as a share of the punch strength, of a punch at progress t: a
  // swing out and vibrato swings back and forth, each smaller than the one
  // before; backward swings are scaled by elasticity (0 to 1). Zero at both
  // ends, so a punch always comes back to where it started.
  static float Punch(float t, int vibrato, float elasticity);

 private:
  static constexpr int kCurves = static_cast<int>(EaseCurve::Count);
  static constexpr int kDirections = static_cast<int>(EaseDirection::Count);
  static int Index(Ease ease) { return static_cast<int>(ease.curve) * kDirections + static_cast<int>(ease.direction); }
  // By curve, then direction; kTable[0] is Linear.
  static const Function kTable[kCurves * kDirections];
};

}  // namespace Platform
