#pragma once

#include <array>
#include <unordered_map>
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
               std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Default);
  // Every live volume on the masked layers touching the box, in joining order.
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation = {},
                                    std::uint32_t layerMask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::Default);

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

  // One volume that joined. Its shape is worked out again only when its
  // node's placement or its own shape values changed (both are told here),
  // so a still volume costs a step nothing unless a body comes near it.
  struct Tracked {
    Ref<Collider> collider;
    WorldShape shape;
    Bounds bounds;
    Bounds swept;     // bounds over the motion since the previous step
    Vec3 motion;      // since the previous step; zero when not swept
    Vec3 lastCenter;  // at the previous step
    Ref<Body> body;   // the nearest body, as of bodyVersion
    HandleId object;  // the volume's object, whose moves mark it
    std::size_t nextOnObject = kNoRecord;  // the next record of the same object's slot
    bool shaped = false;     // shape and bounds are worked out
    bool sampled = false;    // took part in a step, so its motion can be swept
    bool sweepable = false;  // was there at the previous step and did not teleport
    bool changed = false;    // queued to be worked out again
    bool moving = false;     // among the movers, not the still volumes
    bool gone = false;       // left: skipped until its record is dropped
  };
  static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);
  // A still volume's reach along the track (z).
  struct StillItem {
    float minZ = 0;
    float maxZ = 0;
    std::size_t tracked = 0;
  };
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  struct Enter {
    Ref<Collider> first;
    Ref<Collider> second;
  };

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Reshape(const Collider& collider);
  void Add(Body& body);
  void Remove(Body& body);

  void CollectChanges();
  void Mark(std::size_t index);
  void LinkToObject(std::size_t index);
  void RelinkObjects();
  void CompactTracked();
  void RefreshBodies();
  void Refresh(double now);
  void RemoveFromStill(std::size_t index);
  void SettleIntoStill(bool many);
  void RunStep(float dt, double now);
  void MoveBody(Body& body, float dt);
  float Block(const Body& body, const Vec3& motion, Vec3& normal) const;
  void FindContacts(std::vector<Enter>& enters);
  void GatherCandidates(float from, float to, std::vector<std::size_t>& out) const;
  // Calls visit(Collider&, const WorldShape&) for every live volume the mask
  // and trigger rule let the query see whose bounds may meet `reach`, in
  // joining order, with its shape as it is now.
  template <class Visit>
  void ForEachNear(const Bounds& reach, std::uint32_t layerMask, QueryTriggers triggers, Visit visit);
  bool Crossed(const Tracked& a, const Tracked& b) const;
  void Tell(const std::vector<Enter>& enters) const;
  void TellSide(Collider& side, Collider& other) const;
  Collider* Resolve(const Ref<Collider>& ref) const;
  Body* LiveBody(const Tracked& each) const;
  // Calls visit(Collider&) for every live volume, in joining order.
  template <class Visit>
  void ForEachLive(Visit visit) const;
  bool Seen(const Collider& collider, std::uint32_t layerMask, QueryTriggers triggers) const;
  static bool IsLive(const Collider* collider);
  static PairKey KeyOf(const Collider& a, const Collider& b);

  Engine& engine;
  // In joining order; records of volumes that left are dropped in bulk.
  std::vector<Tracked> tracked;
  std::unordered_map<std::uint64_t, std::size_t> trackedIndex;  // by volume key, for those still in
  // By object slot: the first record there, in joining order, so a moved
  // object finds its volumes without looking at its components.
  std::vector<std::size_t> objectFirst;
  std::size_t goneCount = 0;
  std::vector<Ref<Body>> bodies;
  std::vector<PairKey> touching;  // sorted
  // Volumes queued to be worked out again (indices), and those of them not
  // live yet, kept for the next step.
  std::vector<std::size_t> changed;
  std::vector<std::size_t> changedLater;
  // Broad phase, a sweep along the track: volumes that stood still over the
  // last step sorted by their near end, and the few that moved.
  std::vector<StillItem> still;
  float stillLongest = 0;  // no still volume reaches further along z
  std::vector<std::size_t> movers;
  // Volumes that have a body, in joining order, as of the hierarchy version.
  std::vector<std::size_t> bodyVolumes;
  std::uint64_t bodyVersion = 0;
  double lastStepTime = 0;
  // Reused every step, so a running level allocates nothing here.
  std::vector<Ref<Body>> bodyScratch;
  std::vector<HandleId> movedScratch;
  std::vector<std::size_t> moverScratch;
  std::vector<StillItem> settling;
  std::vector<StillItem> stillScratch;
  std::vector<Enter> enterScratch;
  std::vector<PairKey> touchingScratch;
  std::vector<std::size_t> trackedRemap;
  std::vector<std::size_t> candidates;
  std::vector<std::size_t> queryScratch;
  mutable ScratchPool<HandleId> receiverScratch;
  std::array<std::uint32_t, 32> collisionMask{};
  float fixedDeltaTime = 1.0f / 60;
  double accumulated = 0;
  Vec3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = true;
  float maxSweepSpeed = 200;
};

}  // namespace Platform
