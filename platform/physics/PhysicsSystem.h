#pragma once

#include <array>
#include <unordered_set>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/ScratchPool.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"

namespace Platform {

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

// Whether a query sees trigger volumes: as the physics setting says, never,
// or always.
enum class QueryTriggers { Default, Ignore, Collide };

struct RaycastHit {
  Ref<Collider> collider;
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

// The engine's physics: fixed steps on game time (none while the time scale
// is 0), trigger contacts, simulated bodies, ray casts and overlap queries.
// One per engine, found with Of(); volumes and bodies join it themselves.
//
// Contacts. In each fixed step every live volume that belongs to a live body
// is tested against every other live volume not on the same body, where at
// least one of the two is a trigger and their layers may collide. A pair
// that starts touching is told once: OnTriggerEnter(other) goes to every
// live component of each volume's object and of its body's object, the
// body's side first. It is told again only after the pair has been apart
// (or one side switched off) for a step. Movement between two steps is
// swept, so a volume crossing a thin trigger within one step touches it; a
// volume that moved faster than the sweep speed limit (a teleport, such as
// a reset to the start of the track) or that was not there at the previous
// step is only tested where it stands. Everyone is told after the step, in
// the order the volumes joined; a volume switched off or destroyed
// meanwhile is not told and tells nobody.
//
// Queries see the volumes where they stand now.
class PhysicsSystem : public FrameSystem {
 public:
  static PhysicsSystem& Of(Engine& engine);
  explicit PhysicsSystem(Engine& engine);

  void Step(Engine& engine) override;

  // The nearest live volume on the masked layers the ray meets within
  // maxDistance; volumes the ray starts inside are not met.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Default) const;
  // Every live volume on the masked layers touching the box, in joining order.
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation = {},
                                    std::uint32_t layerMask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::Default) const;

  // Settings. Refused values are logged and change nothing.
  float FixedDeltaTime() const { return fixedDeltaTime; }
  void SetFixedDeltaTime(float seconds);
  Vec3 Gravity() const { return gravity; }
  void SetGravity(const Vec3& value);
  bool QueriesHitTriggers() const { return queriesHitTriggers; }
  void SetQueriesHitTriggers(bool value) { queriesHitTriggers = value; }
  float MaxSweepSpeed() const { return maxSweepSpeed; }
  void SetMaxSweepSpeed(float unitsPerSecond);
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool LayersCollide(int layerA, int layerB) const;

 private:
  friend class Collider;
  friend class Body;

  // Long frames drop the time beyond this many steps rather than fall behind.
  static constexpr int kMaxStepsPerFrame = 8;

  // What a volume's world shape is worked out from.
  struct ShapeSource {
    std::uint64_t worldVersion = 0;
    ColliderShape shape = ColliderShape::Box;
    Vec3 center;
    Vec3 size;
    float radius = 0;
    float height = 0;
    CapsuleAxis direction = CapsuleAxis::Y;
    bool operator==(const ShapeSource&) const = default;
  };
  struct Tracked {
    Ref<Collider> collider;
    // The shape as last worked out: most volumes stand still, so it is
    // reused until its node or its own values change.
    bool shaped = false;
    ShapeSource source;
    WorldShape shape;
    Bounds bounds;
    bool sampled = false;
    Vec3 lastCenter;
    double sampleTime = 0;
    // The volume's body as of this hierarchy version (0: not looked up).
    Ref<Body> body;
    std::uint64_t bodyVersion = 0;
  };
  // One live volume as a step sees it.
  struct Entry {
    Collider* collider = nullptr;
    std::size_t tracked = 0;
    Body* body = nullptr;
    WorldShape shape;
    Bounds bounds;
    Bounds swept;            // bounds over the motion since the previous step
    Vec3 motion;             // since the previous step; zero when not swept
    bool sweepable = false;  // was there at the previous step and did not teleport
  };
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  struct Enter {
    Ref<Collider> first;
    Ref<Collider> second;
  };

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Body& body);
  void Remove(Body& body);

  void CompactTracked();
  void OrderForSweep(const std::vector<Entry>& entries);
  void RunStep(float dt, double now);
  void MoveBody(Body& body, float dt);
  float Block(const Body& body, const Vec3& motion, Vec3& normal) const;
  void Gather(double now, std::vector<Entry>& entries);
  void FindContacts(const std::vector<Entry>& entries, std::vector<Enter>& enters);
  bool Crossed(const Entry& a, const Entry& b) const;
  void Tell(const std::vector<Enter>& enters) const;
  void TellSide(Collider& side, Collider& other) const;
  Collider* Resolve(const Ref<Collider>& ref) const;
  Body* BodyOf(Tracked& each, const Collider& collider) const;
  // Calls visit(Collider&) for every live volume, in joining order.
  template <class Visit>
  void ForEachLive(Visit visit) const;
  bool Seen(const Collider& collider, std::uint32_t layerMask, QueryTriggers triggers) const;
  static bool IsLive(const Collider* collider);
  static PairKey KeyOf(const Collider& a, const Collider& b);

  Engine& engine;
  std::vector<Tracked> tracked;
  // Keys of the tracked volumes, so joining and leaving need not walk them.
  std::unordered_set<std::uint64_t> trackedKeys;
  bool trackedStale = false;  // a volume left: drop its record at the next step
  std::vector<Ref<Body>> bodies;
  std::vector<PairKey> touching;  // sorted
  // Reused every step, so a running level allocates nothing here.
  std::vector<Ref<Body>> bodyScratch;
  std::vector<Entry> entryScratch;
  std::vector<Enter> enterScratch;
  std::vector<PairKey> touchingScratch;
  // Entries by the near end of their swept bounds along the track (z). The
  // order is kept between steps as tracked indices and repaired, since
  // little moves from one step to the next.
  std::vector<std::size_t> sweepOrder;
  std::vector<std::size_t> sweepTracked;
  std::vector<std::size_t> entryOfTracked;
  std::vector<std::size_t> trackedRemap;
  std::vector<std::size_t> sweepMerge;
  std::vector<std::size_t> candidates;
  mutable ScratchPool<HandleId> receiverScratch;
  std::array<std::uint32_t, 32> collisionMask{};
  float fixedDeltaTime = 1.0f / 60;
  double accumulated = 0;
  Vec3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = true;
  float maxSweepSpeed = 200;
};

}  // namespace Platform
