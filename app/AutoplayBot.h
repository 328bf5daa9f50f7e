#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/RowMax.h"
#include "core/GameTypes.h"
#include "core/KeptBounds.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace GlamDash {

class CharacterMovement;

// How the bot plays: toward the good pieces, not at all, wandering, or
// toward the bad pieces.
enum class AutoplayPolicy { Good, Idle, Random, Bad };

bool ParsePolicy(std::string_view text, AutoplayPolicy& out);
const char* PolicyName(AutoplayPolicy policy);

// A finger on the screen, queued through the input system exactly as the
// automation touch command queues it.
struct FingerEvent {
  enum class Phase { Began, Moved, Ended };
  Phase phase = Phase::Began;
  float x = 0;
  float y = 0;
};

// Something on the track the heroine can touch, or a wall that stops her
// steering, as the bot sees it when it plans.
struct TrackThing {
  enum class Kind { Pickup, Boy, Rival, Puddle, Cash, Diamond, Key, Wall };
  Kind kind = Kind::Pickup;
  Platform::ObjectRef object;
  Platform::HandleId volume;  // its collision volume, read at every plan
  mutable KeptBounds bounds;  // the volume's, from plan to plan while it stands still
  CollectibleData item;            // a pickup's piece, a boy's wish
  std::vector<CollectibleData> hidden;  // a puddle's hidden pieces
  float halfWidth = 0.5f;
  float zNear = 0;
  float zFar = 0;
  // Sliding things move between these local x values.
  bool moving = false;
  float slideFrom = 0;
  float slideTo = 0;
  float legSeconds = 0;
};

// Reads the level ahead through the game's own objects (pickups, boys'
// wishes, rivals, puddles, walls) and steers the heroine with one finger,
// by the chosen policy. One bot per engine; Reset at every level load.
class AutoplayBot {
 public:
  static constexpr float kHorizon = 48;      // world units ahead that are planned
  static constexpr float kMaxSideSpeed = 12;  // units per second a finger is let to move her
  static constexpr int kReplanFrames = 10;

  AutoplayBot(AutoplayPolicy policy, std::uint64_t seed) : policy(policy), random(seed) {}

  // A new level is on the track; loadTime is the game time it was cloned.
  void Reset(Platform::Engine& engine, float loadTime);
  // This frame's finger events for the running heroine, at most two.
  void Think(Platform::Engine& engine, CharacterMovement& heroine, std::vector<FingerEvent>& out);
  // The finger lifts, if it is down (the run ended).
  void Lift(std::vector<FingerEvent>& out);

  AutoplayPolicy Policy() const { return policy; }
  const std::vector<TrackThing>& Things() const { return things; }

 private:
  static constexpr int kCells = RowMax::kCells;

  void Collect(Platform::Engine& engine);
  void Plan(Platform::Engine& engine, CharacterMovement& heroine);
  float ValueOf(const TrackThing& thing, const std::vector<CollectibleData>& worn, int followers) const;
  float PieceValue(const CollectibleData& piece, const std::vector<CollectibleData>& worn) const;
  float XAt(const TrackThing& thing, float arrival) const;
  float CellX(int cell) const;
  void SteerTo(float targetX, float herX, float frameTime, std::vector<FingerEvent>& out);

  struct PlanRow {
    float z;     // where she first touches it
    float zOut;  // where she is clear of it
    float x;
    float reach;  // half width she touches it within
    float value;
  };
  struct PlanBand {
    float zFrom, zTo, left, right;
  };
  // Kept from plan to plan so planning does not allocate.
  struct PlanScratch {
    std::vector<PlanRow> rows;
    std::vector<PlanBand> walls;
    std::vector<const TrackThing*> ahead;
    std::vector<const PlanBand*> across;
    std::vector<std::array<float, kCells>> best;
    std::vector<std::array<int, kCells>> next;
    RowMax window;
  };

  AutoplayPolicy policy;
  std::mt19937_64 random;
  PlanScratch scratch;
  std::vector<TrackThing> things;
  std::vector<CollectibleData> wishes;  // of the boys ahead
  float loadTime = 0;
  float lane = 4;
  float steerSpeed = 3;
  float pixelsPerUnit = 0;  // finger pixels per unit she moves
  float screenWidth = 640;
  float screenHeight = 960;
  bool fingerDown = false;
  float fingerX = 0;
  int framesToPlan = 0;
  std::size_t lastWorn = 0;
  int lastGood = -1;
  int lastFollowers = -1;
  float targetX = 0;
  float wanderUntil = 0;
  // The plan: where she should be at each planned thing, nearest first.
  std::vector<std::pair<float, float>> waypoints;  // (z she is clear of it, x)
};

}  // namespace GlamDash
