/*
 * Turns a state name and the time spent in it into an offset, rotation and scale. KindOf picks a
 * motion by searching the name for known words, and For works out that motion's pose, mostly from
 * sines of the time. Nothing is remembered between calls, so the same arguments give the same pose
 * and callers may ask in any order.
 */
#include "platform/render/ProceduralMotion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace Platform {

namespace {

enum class Kind { Still, Run, Cry, Dance, Win, Lose, Idle, Throw };

// Searches lower-cased copies, so case does not matter and the word may stand anywhere in the
// text. The lambda takes unsigned char because std::tolower is undefined for most negative values.
bool Has(std::string_view text, std::string_view word) {
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  std::string a(text), b(word);
  std::transform(a.begin(), a.end(), a.begin(), lower);
  std::transform(b.begin(), b.end(), b.begin(), lower);
  return a.find(b) != std::string::npos;
}

Kind KindOf(std::string_view state) {
  // Earlier words win: "Male Running" is a run, "GirlBucketThrow" a throw.
  constexpr std::array<std::pair<std::string_view, Kind>, 12> words = {{{"throw", Kind::Throw},
                                                                        {"run", Kind::Run},
                                                                        {"walk", Kind::Run},
                                                                        {"cry", Kind::Cry},
                                                                        {"sad", Kind::Cry},
                                                                        {"disapoint", Kind::Lose},
                                                                        {"lose", Kind::Lose},
                                                                        {"dance", Kind::Dance},
                                                                        {"kiss", Kind::Dance},
                                                                        {"win", Kind::Win},
                                                                        {"idle", Kind::Idle},
                                                                        {"umbrella", Kind::Idle}}};
  // The table is tried from the top: "SadWalk" meets "walk" before "sad" and is a run. A name with
  // no known word idles, and only an empty one keeps still.
  for (const auto& [word, kind] : words) {
    if (Has(state, word)) return kind;
  }
  return state.empty() ? Kind::Still : Kind::Idle;
}

// Only a turn within the steering range is a lean: a character turned
// round to face the player is not.
float LeanFor(float steerYaw) {
  constexpr float kSteeringRange = 45;
  constexpr float kLeanPerDegree = 0.5f;
  // Folds the yaw into -180 to 180, so that 350 counts as -10 and gives a lean of 5; 90 is past
  // the range and gives 0.
  float yaw = std::remainder(steerYaw, 360.0f);
  if (std::abs(yaw) > kSteeringRange) return 0;
  return -yaw * kLeanPerDegree;
}

}  // namespace

MotionPose ProceduralMotion::For(std::string_view state, float t, float steerYaw) {
  MotionPose pose;
  switch (KindOf(state)) {
    case Kind::Still:
      break;
    case Kind::Run: {
      // The absolute value lifts the body twice per sine cycle, once for each step, while the sign
      // rolls it from side to side.
      float step = std::sin(t * 11.0f);
      pose.offset = {0, std::abs(step) * 0.09f, 0};
      pose.rotation = Quat::FromEuler({6, 0, step * 4 + LeanFor(steerYaw)});
      break;
    }
    case Kind::Cry: {
      float sob = std::sin(t * 18.0f);
      pose.offset = {sob * 0.015f, -0.04f, 0};
      pose.rotation = Quat::FromEuler({14 + sob * 2, 0, 0});
      pose.scale = {1.02f, 0.96f + 0.015f * sob, 1.02f};
      break;
    }
    case Kind::Dance: {
      pose.offset = {0, std::abs(std::sin(t * 6.0f)) * 0.15f, 0};
      pose.rotation = Quat::FromEuler({0, std::sin(t * 3.0f) * 35, std::sin(t * 6.0f) * 8});
      break;
    }
    case Kind::Win: {
      float hop = std::abs(std::sin(t * 5.0f));
      pose.offset = {0, hop * 0.35f, 0};
      pose.rotation = Quat::FromEuler({0, t * 120.0f, 0});
      pose.scale = {1 - hop * 0.04f, 1 + hop * 0.06f, 1 - hop * 0.04f};
      break;
    }
    case Kind::Lose: {
      // Grows from 0 to 1 over the first half second and then holds, so the pose sinks in and
      // stays down.
      float slump = std::min(t * 2.0f, 1.0f);
      pose.offset = {0, -0.1f * slump, 0};
      pose.rotation = Quat::FromEuler({-18 * slump, 0, std::sin(t * 2.0f) * 5 * slump});
      pose.scale = {1, 1 - 0.06f * slump, 1};
      break;
    }
    case Kind::Idle: {
      float breath = std::sin(t * 2.2f);
      pose.scale = {1, 1 + 0.015f * breath, 1};
      pose.rotation = Quat::FromEuler({0, std::sin(t * 0.8f) * 4, 0});
      break;
    }
    case Kind::Throw: {
      // Half a sine wave over one second: no tilt at the start, 25 degrees at 0.5, and back to
      // about 0, where the clamp holds it.
      float swing = std::sin(std::min(t, 1.0f) * 3.14159f);
      pose.rotation = Quat::FromEuler({25 * swing, 0, 0});
      break;
    }
  }
  return pose;
}

}  // namespace Platform
