#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/diagnostics/Log.h"
#include "platform/physics/ShapeQueries.h"

namespace Platform {

namespace {

constexpr float kMaxRayLength = 1e5f;
constexpr int kSlidePasses = 3;
// Solid volumes come to rest this far apart, so contact normals stay exact.
constexpr float kContactOffset = 0.01f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool OnLayer(int layer) { return layer >= 0 && layer < 32; }

bool InMask(int layer, std::uint32_t mask) { return OnLayer(layer) && ((mask >> layer) & 1u) != 0; }

}  // namespace

PhysicsSystem& PhysicsSystem::Of(Engine& engine) {
  return engine.Get<PhysicsSystem>();
}

PhysicsSystem::PhysicsSystem(Engine& owner) : engine(owner) { collisionMask.fill(kAllLayers); }

// ---------------------------------------------------------------- settings

void PhysicsSystem::SetFixedDeltaTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 1e-4f || seconds > 1) {
    Log::Error("physics: the fixed step must be from 0.0001 to 1 second, got " + std::to_string(seconds));
    return;
  }
  fixedDeltaTime = seconds;
}

void PhysicsSystem::SetGravity(const Vec3& value) {
  if (!Finite(value)) {
    Log::Error("physics: gravity must be finite");
    return;
  }
  gravity = value;
}

void PhysicsSystem::SetMaxSweepSpeed(float unitsPerSecond) {
  if (std::isnan(unitsPerSecond) || unitsPerSecond < 0) {
    Log::Error("physics: the sweep speed limit must be 0 or more, got " + std::to_string(unitsPerSecond));
    return;
  }
  maxSweepSpeed = unitsPerSecond;
}

void PhysicsSystem::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!OnLayer(layerA) || !OnLayer(layerB)) {
    Log::Error("physics: layers are 0 to 31, got " + std::to_string(layerA) + " and " + std::to_string(layerB));
    return;
  }
  auto set = [ignore](std::uint32_t& mask, int bit) { mask = ignore ? mask & ~(1u << bit) : mask | (1u << bit); };
  set(collisionMask[layerA], layerB);
  set(collisionMask[layerB], layerA);
}

bool PhysicsSystem::LayersCollide(int layerA, int layerB) const {
  return OnLayer(layerA) && InMask(layerB, collisionMask[layerA]);
}

// ---------------------------------------------------------------- members

void PhysicsSystem::Add(Collider& collider) {
  // One that left and comes back joins again at the end.
  if (trackedStale) CompactTracked();
  if (!trackedKeys.insert(collider.Id().Key()).second) return;
  Tracked joined;
  joined.collider = Ref<Collider>(&collider);
  tracked.push_back(joined);
}

void PhysicsSystem::Remove(Collider& collider) {
  std::uint64_t key = collider.Id().Key();
  if (trackedKeys.erase(key) == 0) return;
  // Its record goes at the next step; until then it is not live, so nothing sees it.
  trackedStale = true;
  std::erase_if(touching, [key](const PairKey& pair) { return pair.first == key || pair.second == key; });
}

void PhysicsSystem::Add(Body& body) {
  Ref<Body> ref(&body);
  if (std::find(bodies.begin(), bodies.end(), ref) == bodies.end()) bodies.push_back(ref);
}

void PhysicsSystem::Remove(Body& body) { std::erase(bodies, Ref<Body>(&body)); }

// Every handle kept here was made from a volume or a body, and a handle
// never resolves to a later occupant of its slot: no cast check is needed.
Collider* PhysicsSystem::Resolve(const Ref<Collider>& ref) const {
  return static_cast<Collider*>(engine.ResolveComponent(ref.Id()));
}

Body* PhysicsSystem::BodyOf(Tracked& each, const Collider& collider) const {
  std::uint64_t version = engine.HierarchyVersion();
  if (each.bodyVersion != version) {
    each.body = Ref<Body>(collider.AttachedBody());
    each.bodyVersion = version;
  }
  return static_cast<Body*>(engine.ResolveComponent(each.body.Id()));
}

bool PhysicsSystem::IsLive(const Collider* collider) {
  return collider != nullptr && collider->IsActiveAndEnabled() && !collider->IsDestroying() &&
         !collider->Object().IsDestroying();
}

template <class Visit>
void PhysicsSystem::ForEachLive(Visit visit) const {
  for (const Tracked& each : tracked) {
    Collider* collider = Resolve(each.collider);
    if (IsLive(collider)) visit(*collider);
  }
}

PhysicsSystem::PairKey PhysicsSystem::KeyOf(const Collider& a, const Collider& b) {
  std::uint64_t first = a.Id().Key();
  std::uint64_t second = b.Id().Key();
  return first < second ? PairKey{first, second} : PairKey{second, first};
}

// ---------------------------------------------------------------- steps

void PhysicsSystem::Step(Engine& running) {
  float dt = running.GetTime().deltaTime;
  if (dt <= 0) return;
  accumulated += dt;
  double now = running.GetTime().time;
  int steps = 0;
  // A frame exactly one step long must run that step despite rounding.
  while (accumulated + 1e-7 >= fixedDeltaTime && steps < kMaxStepsPerFrame) {
    accumulated -= fixedDeltaTime;
    ++steps;
    RunStep(fixedDeltaTime, now);
  }
  if (steps == kMaxStepsPerFrame || accumulated < 0) accumulated = 0;
}

void PhysicsSystem::RunStep(float dt, double now) {
  bodyScratch.assign(bodies.begin(), bodies.end());  // moving may add or remove bodies
  for (const Ref<Body>& ref : bodyScratch) {
    auto* body = static_cast<Body*>(engine.ResolveComponent(ref.Id()));
    if (body != nullptr && body->IsActiveAndEnabled() && !body->isKinematic) MoveBody(*body, dt);
  }
  std::vector<Entry>& entries = entryScratch;
  std::vector<Enter>& enters = enterScratch;
  Gather(now, entries);
  enters.clear();
  FindContacts(entries, enters);
  for (const Entry& entry : entries) {
    Tracked& sample = tracked[entry.tracked];
    sample.sampled = true;
    sample.lastCenter = entry.shape.center;
    sample.sampleTime = now;
  }
  Tell(enters);
}

void PhysicsSystem::CompactTracked() {
  // Drops the records of volumes that left or were destroyed, keeping the
  // joining order and the sweep order of the rest.
  constexpr std::size_t kGone = static_cast<std::size_t>(-1);
  trackedRemap.resize(tracked.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tracked.size(); ++i) {
    std::uint64_t key = tracked[i].collider.Id().Key();
    bool destroyed = Resolve(tracked[i].collider) == nullptr;
    if (destroyed) trackedKeys.erase(key);
    if (destroyed || (trackedStale && trackedKeys.count(key) == 0)) {
      trackedRemap[i] = kGone;
      continue;
    }
    trackedRemap[i] = kept;
    if (kept != i) tracked[kept] = std::move(tracked[i]);
    ++kept;
  }
  trackedStale = false;
  if (kept == tracked.size()) return;
  tracked.resize(kept);
  std::erase_if(sweepTracked, [this](std::size_t& index) {
    if (index >= trackedRemap.size() || trackedRemap[index] == kGone) return true;
    index = trackedRemap[index];
    return false;
  });
}

void PhysicsSystem::Gather(double now, std::vector<Entry>& entries) {
  CompactTracked();
  entries.clear();
  for (std::size_t i = 0; i < tracked.size(); ++i) {
    Collider* collider = Resolve(tracked[i].collider);
    if (!IsLive(collider)) continue;
    Entry entry;
    entry.collider = collider;
    entry.tracked = i;
    Body* body = BodyOf(tracked[i], *collider);
    entry.body = body != nullptr && body->IsActiveAndEnabled() ? body : nullptr;
    Tracked& record = tracked[i];
    ShapeSource source{collider->GetNode().WorldVersion(), collider->shape,  collider->center,   collider->size,
                       collider->radius,                   collider->height, collider->direction};
    if (!record.shaped || !(record.source == source)) {
      record.shape = collider->GetWorldShape();
      record.bounds = record.shape.GetBounds();
      record.source = source;
      record.shaped = true;
    }
    entry.shape = record.shape;
    entry.bounds = record.bounds;
    entry.swept = entry.bounds;
    const Tracked& sample = tracked[i];
    if (sample.sampled) {
      Vec3 motion = entry.shape.center - sample.lastCenter;
      double elapsed = std::max(now - sample.sampleTime, static_cast<double>(fixedDeltaTime));
      entry.sweepable = motion.Length() <= maxSweepSpeed * elapsed;
      if (entry.sweepable) {
        entry.motion = motion;
        entry.swept = entry.bounds.Encapsulated(entry.bounds.Moved(-motion));
      }
    }
    entries.push_back(entry);
  }
}

void PhysicsSystem::FindContacts(const std::vector<Entry>& entries, std::vector<Enter>& enters) {
  std::vector<PairKey>& nowTouching = touchingScratch;
  nowTouching.clear();
  Vec3 margin{ShapeQueries::kContactTolerance, ShapeQueries::kContactTolerance, ShapeQueries::kContactTolerance};
  // Broad phase: a sweep along the track. Only volumes whose swept reach
  // along z meets a body's can touch it or cross it.
  OrderForSweep(entries);
  float longest = 0;
  for (const Entry& entry : entries) longest = std::max(longest, entry.swept.max.z - entry.swept.min.z);
  auto nearStart = [&](std::size_t index, float z) { return entries[index].swept.min.z < z; };
  auto beyondEnd = [&](float z, std::size_t index) { return z < entries[index].swept.min.z; };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& a = entries[i];
    if (a.body == nullptr) continue;
    Bounds nearA{a.bounds.min - margin, a.bounds.max + margin};
    float from = a.swept.min.z - margin.z;
    float to = a.swept.max.z + margin.z;
    auto first = std::lower_bound(sweepOrder.begin(), sweepOrder.end(), from - longest, nearStart);
    auto last = std::upper_bound(first, sweepOrder.end(), to, beyondEnd);
    candidates.clear();
    for (auto it = first; it != last; ++it) {
      if (entries[*it].swept.max.z >= from) candidates.push_back(*it);
    }
    // In joining order, as every pair was always met.
    std::sort(candidates.begin(), candidates.end());
    for (std::size_t j : candidates) {
      const Entry& b = entries[j];
      if (i == j || b.body == a.body) continue;
      if (b.body != nullptr && j < i) continue;  // met from b's side already
      if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
      if (!LayersCollide(a.collider->Layer(), b.collider->Layer())) continue;
      // The same tolerance as the sweep, so a step that ends a hair away
      // cannot tell a touch twice.
      bool overlapping = nearA.Intersects(b.bounds) && ShapeQueries::Touching(a.shape, b.shape);
      bool met = overlapping || Crossed(a, b);
      PairKey key = KeyOf(*a.collider, *b.collider);
      if (overlapping) nowTouching.push_back(key);
      if (met && !std::binary_search(touching.begin(), touching.end(), key)) enters.push_back({Ref<Collider>(a.collider), Ref<Collider>(b.collider)});
    }
  }
  std::sort(nowTouching.begin(), nowTouching.end());
  nowTouching.erase(std::unique(nowTouching.begin(), nowTouching.end()), nowTouching.end());
  touching.swap(nowTouching);
}

// Sorting every entry every step costs more than the rest of a step with a
// single body; the previous step's order is nearly right, so it is repaired
// by insertion, newcomers are sorted on their own and merged in.
void PhysicsSystem::OrderForSweep(const std::vector<Entry>& entries) {
  constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  entryOfTracked.assign(tracked.size(), kAbsent);
  for (std::size_t e = 0; e < entries.size(); ++e) entryOfTracked[entries[e].tracked] = e;
  sweepOrder.clear();
  for (std::size_t index : sweepTracked) {
    std::size_t e = index < entryOfTracked.size() ? entryOfTracked[index] : kAbsent;
    if (e == kAbsent) continue;
    sweepOrder.push_back(e);
    entryOfTracked[index] = kAbsent;  // placed
  }
  std::size_t kept = sweepOrder.size();
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (entryOfTracked[entries[e].tracked] != kAbsent) sweepOrder.push_back(e);
  }
  auto nearer = [&](std::size_t x, std::size_t y) { return entries[x].swept.min.z < entries[y].swept.min.z; };
  // Insertion, unless so much moved (a level reset) that it would go quadratic.
  auto budget = static_cast<std::ptrdiff_t>(8 * kept + 64);
  for (std::size_t i = 1; i < kept && budget > 0; ++i) {
    std::size_t moving = sweepOrder[i];
    std::size_t j = i;
    for (; j > 0 && nearer(moving, sweepOrder[j - 1]); --j, --budget) sweepOrder[j] = sweepOrder[j - 1];
    sweepOrder[j] = moving;
  }
  auto middle = sweepOrder.begin() + static_cast<std::ptrdiff_t>(kept);
  if (budget <= 0) std::sort(sweepOrder.begin(), middle, nearer);
  if (middle != sweepOrder.end()) {
    std::sort(middle, sweepOrder.end(), nearer);
    sweepMerge.resize(sweepOrder.size());
    std::merge(sweepOrder.begin(), middle, middle, sweepOrder.end(), sweepMerge.begin(), nearer);
    sweepOrder.swap(sweepMerge);
  }
  sweepTracked.resize(sweepOrder.size());
  for (std::size_t k = 0; k < sweepOrder.size(); ++k) sweepTracked[k] = entries[sweepOrder[k]].tracked;
}

bool PhysicsSystem::Crossed(const Entry& a, const Entry& b) const {
  if (!a.sweepable || !b.sweepable) return false;
  Vec3 relative = a.motion - b.motion;
  if (Vec3::Dot(relative, relative) <= 0) return false;
  if (!a.swept.Intersects(b.swept)) return false;
  WorldShape startA = a.shape.Translated(-a.motion);
  WorldShape startB = b.shape.Translated(-b.motion);
  return ShapeQueries::Sweep(startA, relative, startB).hit;
}

void PhysicsSystem::Tell(const std::vector<Enter>& enters) const {
  for (const Enter& enter : enters) {
    Collider* first = Resolve(enter.first);
    Collider* second = Resolve(enter.second);
    if (!IsLive(first) || !IsLive(second)) continue;
    TellSide(*first, *second);
    if (!IsLive(first) || !IsLive(second)) continue;
    TellSide(*second, *first);
  }
}

void PhysicsSystem::TellSide(Collider& side, Collider& other) const {
  auto receivers = receiverScratch.Borrow();  // reused: every pickup met is told here
  auto gather = [&](const SceneObject& object) {
    for (const auto& component : object.Components()) receivers->push_back(component->Id());
  };
  gather(side.Object());
  Body* body = side.AttachedBody();
  if (body != nullptr && &body->Object() != &side.Object()) gather(body->Object());
  for (const HandleId& id : *receivers) {
    // A receiver may switch either side off, or itself.
    if (!IsLive(&side) || !IsLive(&other)) return;
    Component* receiver = engine.ResolveComponent(id);
    if (receiver != nullptr && receiver->IsActiveAndEnabled()) Collider::TellTriggerEnter(*receiver, other);
  }
}

// ---------------------------------------------------------------- simulated bodies

void PhysicsSystem::MoveBody(Body& body, float dt) {
  if (body.useGravity) body.velocity += gravity * dt;
  Vec3 motion = body.velocity * dt;
  Node& node = body.GetNode();
  for (int pass = 0; pass < kSlidePasses && Vec3::Dot(motion, motion) > 1e-12f; ++pass) {
    Vec3 normal;
    float fraction = Block(body, motion, normal);
    node.SetPosition(node.Position() + motion * fraction);
    if (fraction >= 1) return;
    // Slide: what is left of the move, without the part into the surface.
    Vec3 rest = motion * (1 - fraction);
    motion = rest - normal * Vec3::Dot(rest, normal);
    float into = Vec3::Dot(body.velocity, normal);
    if (into < 0) body.velocity -= normal * into;
  }
}

// Fraction of the motion the body's solid volumes can make before one meets
// another solid volume, and that volume's normal.
float PhysicsSystem::Block(const Body& body, const Vec3& motion, Vec3& normal) const {
  float fraction = 1;
  ForEachLive([&](Collider& own) {
    if (own.isTrigger || own.AttachedBody() != &body) return;
    WorldShape moving = own.GetWorldShape();
    Bounds reach = moving.GetBounds().Encapsulated(moving.GetBounds().Moved(motion));
    ForEachLive([&](Collider& other) {
      if (other.isTrigger || other.AttachedBody() == &body) return;
      if (!LayersCollide(own.Layer(), other.Layer())) return;
      WorldShape still = other.GetWorldShape();
      if (!reach.Intersects(still.GetBounds())) return;
      ShapeSweep sweep = ShapeQueries::Sweep(moving, motion, still, kContactOffset);
      if (!sweep.hit) return;
      // Already sunk in (no normal), or resting and moving along or away: no stop.
      float into = -Vec3::Dot(motion, sweep.normal);
      if (sweep.startsTouching && into <= 1e-4f * motion.Length()) return;
      if (sweep.fraction < fraction) {
        fraction = sweep.fraction;
        normal = sweep.normal;
      }
    });
  });
  return fraction;
}

// ---------------------------------------------------------------- queries

bool PhysicsSystem::Seen(const Collider& collider, std::uint32_t layerMask, QueryTriggers triggers) const {
  if (!InMask(collider.Layer(), layerMask)) return false;
  if (!collider.isTrigger) return true;
  if (triggers == QueryTriggers::Default) return queriesHitTriggers;
  return triggers == QueryTriggers::Collide;
}

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                            std::uint32_t layerMask, QueryTriggers triggers) const {
  if (!Finite(origin) || !Finite(direction) || direction.Length() < 1e-8f || std::isnan(maxDistance) ||
      maxDistance < 0) {
    Log::Error("physics: a ray cast needs a finite origin, a non-zero direction and a length of 0 or more");
    return false;
  }
  float length = std::min(maxDistance, kMaxRayLength);
  Vec3 motion = direction.Normalized() * length;
  WorldShape ray = WorldShape::Point(origin);
  Bounds reach = ray.GetBounds().Encapsulated(ray.GetBounds().Moved(motion));
  bool found = false;
  float nearest = length;
  ForEachLive([&](Collider& collider) {
    if (!Seen(collider, layerMask, triggers)) return;
    WorldShape shape = collider.GetWorldShape();
    if (!reach.Intersects(shape.GetBounds())) return;
    ShapeSweep sweep = ShapeQueries::Sweep(ray, motion, shape);
    if (!sweep.hit || sweep.startsTouching) return;
    float distance = sweep.fraction * length;
    if (found && distance >= nearest) return;
    found = true;
    nearest = distance;
    hit = {Ref<Collider>(&collider), origin + direction.Normalized() * distance, sweep.normal, distance};
  });
  return found;
}

std::vector<Collider*> PhysicsSystem::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                                 std::uint32_t layerMask, QueryTriggers triggers) const {
  std::vector<Collider*> found;
  if (!Finite(center) || !Finite(halfExtents) || halfExtents.x < 0 || halfExtents.y < 0 || halfExtents.z < 0) {
    Log::Error("physics: a box overlap needs a finite centre and half-extents of 0 or more");
    return found;
  }
  WorldShape box = WorldShape::Box(center, halfExtents, orientation.Normalized());
  ForEachLive([&](Collider& collider) {
    if (Seen(collider, layerMask, triggers) && ShapeQueries::Overlap(box, collider.GetWorldShape())) {
      found.push_back(&collider);
    }
  });
  return found;
}

}  // namespace Platform
