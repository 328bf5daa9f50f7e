#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/diagnostics/Log.h"
#include "platform/physics/ShapeQueries.h"

namespace Platform {

namespace {

// Up to this many volumes join or leave the still ones one by one in a step;
// more (a level reset) are merged in or swept out at once.
constexpr std::size_t kFewStillChanges = 8;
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
  std::uint64_t key = collider.Id().Key();
  if (trackedIndex.count(key) != 0) return;
  // One that left and comes back joins again at the end.
  std::size_t index = tracked.size();
  Tracked joined;
  joined.collider = Ref<Collider>(&collider);
  // Its body as of now; any later change to the hierarchy looks again.
  joined.body = Ref<Body>(collider.AttachedBody());
  joined.object = collider.Object().Id();
  tracked.push_back(joined);
  trackedIndex.emplace(key, index);
  LinkToObject(index);
  if (!joined.body.Id().IsNull()) bodyVolumes.push_back(index);
  engine.WatchPlacement(collider.GetNode());
  Mark(index);
}

void PhysicsSystem::Remove(Collider& collider) {
  std::uint64_t key = collider.Id().Key();
  auto found = trackedIndex.find(key);
  if (found == trackedIndex.end()) return;
  // Its record goes with the next bulk drop; until then nothing sees it.
  tracked[found->second].gone = true;
  trackedIndex.erase(found);
  ++goneCount;
  engine.UnwatchPlacement(collider.GetNode());
  std::erase_if(touching, [key](const PairKey& pair) { return pair.first == key || pair.second == key; });
}

void PhysicsSystem::Reshape(const Collider& collider) {
  auto found = trackedIndex.find(collider.Id().Key());
  if (found != trackedIndex.end()) Mark(found->second);
}

// Appended: the newest record has the highest index, so each slot's list
// stays in joining order.
void PhysicsSystem::LinkToObject(std::size_t index) {
  std::uint32_t slot = tracked[index].object.index;
  if (slot >= objectFirst.size()) objectFirst.resize(slot + 1, kNoRecord);
  std::size_t* link = &objectFirst[slot];
  while (*link != kNoRecord) link = &tracked[*link].nextOnObject;
  *link = index;
}

// After the records moved; every slot they used, dropped ones' too, was
// cleared before they did.
void PhysicsSystem::RelinkObjects() {
  for (Tracked& each : tracked) each.nextOnObject = kNoRecord;
  for (std::size_t i = 0; i < tracked.size(); ++i) LinkToObject(i);
}

void PhysicsSystem::Mark(std::size_t index) {
  Tracked& each = tracked[index];
  if (each.changed) return;
  each.changed = true;
  changed.push_back(index);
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

Body* PhysicsSystem::LiveBody(const Tracked& each) const {
  auto* body = static_cast<Body*>(engine.ResolveComponent(each.body.Id()));
  return body != nullptr && body->IsActiveAndEnabled() ? body : nullptr;
}

bool PhysicsSystem::IsLive(const Collider* collider) {
  return collider != nullptr && collider->IsActiveAndEnabled() && !collider->IsDestroying() &&
         !collider->Object().IsDestroying();
}

template <class Visit>
void PhysicsSystem::ForEachLive(Visit visit) const {
  for (const Tracked& each : tracked) {
    if (each.gone) continue;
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
  // Taken every frame, paused or not, so the engine's queue stays short.
  CollectChanges();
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
  CollectChanges();
  RefreshBodies();
  Refresh(now);
  std::vector<Enter>& enters = enterScratch;
  enters.clear();
  FindContacts(enters);
  for (std::size_t index : changed) {
    Tracked& each = tracked[index];
    each.sampled = true;
    each.lastCenter = each.shape.center;
    each.changed = false;
  }
  changed.swap(changedLater);
  changedLater.clear();
  lastStepTime = now;
  Tell(enters);
}

// What moved or changed since the last look: watched nodes the engine
// queued, volumes that joined or were reshaped (marked as they were).
void PhysicsSystem::CollectChanges() {
  if (goneCount > 0 && (goneCount >= 64 || goneCount * 8 >= tracked.size())) CompactTracked();
  engine.TakeMovedNodes(movedScratch);
  for (const HandleId& id : movedScratch) {
    if (id.index >= objectFirst.size()) continue;
    // A slot's list may still hold records of an earlier object there, or
    // of volumes that left: only this object's live records are marked.
    for (std::size_t at = objectFirst[id.index]; at != kNoRecord; at = tracked[at].nextOnObject) {
      const Tracked& each = tracked[at];
      if (!each.gone && each.object == id) Mark(at);
    }
  }
}

void PhysicsSystem::CompactTracked() {
  // Drops the records of volumes that left or were destroyed, keeping the
  // joining order of the rest.
  constexpr std::size_t kGone = static_cast<std::size_t>(-1);
  trackedRemap.resize(tracked.size());
  for (const Tracked& each : tracked) objectFirst[each.object.index] = kNoRecord;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tracked.size(); ++i) {
    Tracked& each = tracked[i];
    if (!each.gone && Resolve(each.collider) == nullptr) {
      trackedIndex.erase(each.collider.Id().Key());
      each.gone = true;
    }
    if (each.gone) {
      trackedRemap[i] = kGone;
      continue;
    }
    trackedRemap[i] = kept;
    if (kept != i) {
      tracked[kept] = std::move(each);
      trackedIndex[tracked[kept].collider.Id().Key()] = kept;
    }
    ++kept;
  }
  goneCount = 0;
  tracked.resize(kept);
  RelinkObjects();
  if (kept == trackedRemap.size()) return;
  auto remap = [this](std::size_t& index) {
    index = trackedRemap[index];
    return index == kGone;
  };
  std::erase_if(changed, remap);
  std::erase_if(movers, remap);
  std::erase_if(bodyVolumes, remap);
  std::erase_if(still, [&](StillItem& item) { return remap(item.tracked); });
}

void PhysicsSystem::RefreshBodies() {
  std::uint64_t version = engine.HierarchyVersion();
  if (version == bodyVersion) return;
  bodyVersion = version;
  bodyVolumes.clear();
  for (std::size_t i = 0; i < tracked.size(); ++i) {
    Tracked& each = tracked[i];
    if (each.gone) continue;
    Collider* collider = Resolve(each.collider);
    each.body = Ref<Body>(collider != nullptr ? collider->AttachedBody() : nullptr);
    if (!each.body.Id().IsNull()) bodyVolumes.push_back(i);
  }
}

// Works out the changed volumes again; movers that stood still since the
// previous step settle among the still ones.
void PhysicsSystem::Refresh(double now) {
  moverScratch.clear();
  settling.clear();
  for (std::size_t index : movers) {
    Tracked& each = tracked[index];
    if (each.gone) continue;
    if (each.changed) {
      moverScratch.push_back(index);
      continue;
    }
    each.motion = {};
    each.sweepable = each.sampled;
    each.swept = each.bounds;
    each.moving = false;
    settling.push_back({each.bounds.min.z, each.bounds.max.z, index});
  }
  movers.swap(moverScratch);
  // Few leave the still volumes in a step: one by one; a level reset moves
  // them all: at once.
  std::size_t leaving = 0;
  for (std::size_t index : changed) {
    const Tracked& each = tracked[index];
    if (each.shaped && !each.moving && !each.gone) ++leaving;
  }
  bool many = leaving > kFewStillChanges;
  double elapsed = std::max(now - lastStepTime, static_cast<double>(fixedDeltaTime));
  std::erase_if(changed, [&](std::size_t index) {
    Tracked& each = tracked[index];
    if (each.gone) {
      each.changed = false;
      return true;
    }
    Collider* collider = Resolve(each.collider);
    if (!IsLive(collider)) {
      changedLater.push_back(index);  // not seen until live again
      return true;
    }
    if (each.shaped && !each.moving && !many) RemoveFromStill(index);
    each.shape = collider->GetWorldShape();
    each.bounds = each.shape.GetBounds();
    each.shaped = true;
    each.motion = {};
    each.swept = each.bounds;
    each.sweepable = false;
    if (each.sampled) {
      Vec3 motion = each.shape.center - each.lastCenter;
      each.sweepable = motion.Length() <= maxSweepSpeed * elapsed;
      if (each.sweepable) {
        each.motion = motion;
        each.swept = each.bounds.Encapsulated(each.bounds.Moved(-motion));
      }
    }
    if (!each.moving) {
      each.moving = true;
      movers.push_back(index);
    }
    return false;
  });
  if (many) std::erase_if(still, [this](const StillItem& item) { return tracked[item.tracked].moving; });
  SettleIntoStill(many);
}

void PhysicsSystem::RemoveFromStill(std::size_t index) {
  float minZ = tracked[index].swept.min.z;  // as it was put in
  auto byNear = [](const StillItem& item, float z) { return item.minZ < z; };
  for (auto it = std::lower_bound(still.begin(), still.end(), minZ, byNear); it != still.end(); ++it) {
    if (it->tracked != index) continue;
    still.erase(it);
    return;
  }
  // Not found by its near end (it cannot be, short of a NaN): look everywhere.
  std::erase_if(still, [index](const StillItem& item) { return item.tracked == index; });
}

void PhysicsSystem::SettleIntoStill(bool many) {
  auto nearer = [](const StillItem& a, const StillItem& b) { return a.minZ < b.minZ; };
  if (!many && settling.size() <= kFewStillChanges) {
    for (const StillItem& item : settling) {
      still.insert(std::upper_bound(still.begin(), still.end(), item, nearer), item);
      stillLongest = std::max(stillLongest, item.maxZ - item.minZ);
    }
    return;
  }
  std::sort(settling.begin(), settling.end(), nearer);
  stillScratch.resize(still.size() + settling.size());
  std::merge(still.begin(), still.end(), settling.begin(), settling.end(), stillScratch.begin(), nearer);
  still.swap(stillScratch);
  // Exact again: removals only ever left it too long.
  stillLongest = 0;
  for (const StillItem& item : still) stillLongest = std::max(stillLongest, item.maxZ - item.minZ);
}

void PhysicsSystem::GatherCandidates(float from, float to, std::vector<std::size_t>& out) const {
  out.clear();
  auto byNear = [](const StillItem& item, float z) { return item.minZ < z; };
  for (auto it = std::lower_bound(still.begin(), still.end(), from - stillLongest, byNear);
       it != still.end() && it->minZ <= to; ++it) {
    if (it->maxZ >= from) out.push_back(it->tracked);
  }
  for (std::size_t index : movers) {
    const Bounds& swept = tracked[index].swept;
    if (swept.min.z <= to && swept.max.z >= from) out.push_back(index);
  }
  // In joining order, as every pair was always met.
  std::sort(out.begin(), out.end());
}

void PhysicsSystem::FindContacts(std::vector<Enter>& enters) {
  std::vector<PairKey>& nowTouching = touchingScratch;
  nowTouching.clear();
  Vec3 margin{ShapeQueries::kContactTolerance, ShapeQueries::kContactTolerance, ShapeQueries::kContactTolerance};
  // Only volumes whose swept reach along z meets a body's can touch it or
  // cross it.
  for (std::size_t i : bodyVolumes) {
    const Tracked& a = tracked[i];
    if (a.gone || !a.shaped) continue;
    Collider* first = Resolve(a.collider);
    Body* body = LiveBody(a);
    if (!IsLive(first) || body == nullptr) continue;
    Bounds nearA{a.bounds.min - margin, a.bounds.max + margin};
    GatherCandidates(a.swept.min.z - margin.z, a.swept.max.z + margin.z, candidates);
    for (std::size_t j : candidates) {
      if (i == j) continue;
      const Tracked& b = tracked[j];
      if (b.gone) continue;
      Collider* second = Resolve(b.collider);
      if (!IsLive(second)) continue;
      Body* other = LiveBody(b);
      if (other == body) continue;
      if (other != nullptr && j < i) continue;  // met from b's side already
      if (!first->isTrigger && !second->isTrigger) continue;
      if (!LayersCollide(first->Layer(), second->Layer())) continue;
      // The same tolerance as the sweep, so a step that ends a hair away
      // cannot tell a touch twice.
      bool overlapping = nearA.Intersects(b.bounds) && ShapeQueries::Touching(a.shape, b.shape);
      bool met = overlapping || Crossed(a, b);
      PairKey key = KeyOf(*first, *second);
      if (overlapping) nowTouching.push_back(key);
      if (met && !std::binary_search(touching.begin(), touching.end(), key)) enters.push_back({Ref<Collider>(first), Ref<Collider>(second)});
    }
  }
  std::sort(nowTouching.begin(), nowTouching.end());
  nowTouching.erase(std::unique(nowTouching.begin(), nowTouching.end()), nowTouching.end());
  touching.swap(nowTouching);
}

bool PhysicsSystem::Crossed(const Tracked& a, const Tracked& b) const {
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

// Volumes moved or reshaped since the last step are worked out afresh; the
// rest are found through the sweep and keep the shape they had. A volume the
// query cannot see costs no shape.
template <class Visit>
void PhysicsSystem::ForEachNear(const Bounds& reach, std::uint32_t layerMask, QueryTriggers triggers, Visit visit) {
  CollectChanges();
  auto visitOne = [&](std::size_t index) {
    const Tracked& each = tracked[index];
    if (each.gone) return;
    Collider* collider = Resolve(each.collider);
    if (!IsLive(collider) || !Seen(*collider, layerMask, triggers)) return;
    if (each.shaped && !each.changed) {
      visit(*collider, each.shape);
    } else {
      visit(*collider, collider->GetWorldShape());
    }
  };
  // Before the first step, or once most volumes changed, a walk in joining
  // order is cheaper than sorting the changes in.
  if (changed.size() * 4 >= tracked.size()) {
    for (std::size_t index = 0; index < tracked.size(); ++index) visitOne(index);
    return;
  }
  std::vector<std::size_t>& near = queryScratch;
  GatherCandidates(reach.min.z, reach.max.z, near);
  near.insert(near.end(), changed.begin(), changed.end());
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());
  for (std::size_t index : near) visitOne(index);
}

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                            std::uint32_t layerMask, QueryTriggers triggers) {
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
  ForEachNear(reach, layerMask, triggers, [&](Collider& collider, const WorldShape& shape) {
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
                                                 std::uint32_t layerMask, QueryTriggers triggers) {
  std::vector<Collider*> found;
  if (!Finite(center) || !Finite(halfExtents) || halfExtents.x < 0 || halfExtents.y < 0 || halfExtents.z < 0) {
    Log::Error("physics: a box overlap needs a finite centre and half-extents of 0 or more");
    return found;
  }
  WorldShape box = WorldShape::Box(center, halfExtents, orientation.Normalized());
  ForEachNear(box.GetBounds(), layerMask, triggers, [&](Collider& collider, const WorldShape& shape) {
    if (ShapeQueries::Overlap(box, shape)) found.push_back(&collider);
  });
  return found;
}

}  // namespace Platform
