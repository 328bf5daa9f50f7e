/*
 * Keeps a tree of transforms in which each node stores its local position, rotation and scale and
 * works out its world values only when they are read. Setters store a changed value and mark the
 * node and everything below it stale; Recompute later builds the world values from the parent's
 * fresh ones. RecomputeInverse does the same for the way back from world to local, and the world
 * setters use it to turn a world position into a local one. Root nodes have no parent to list
 * them, so their order is kept by the engine.
 */
#include "platform/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace Platform {

Node* Node::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children[static_cast<std::size_t>(index)];
}

Node* Node::Root() {
  Node* node = this;
  while (node->parent != nullptr) node = node->parent;
  return node;
}

// A node counts as its own descendant, which is how SetParent also refuses to put a node under
// itself.
bool Node::IsDescendantOf(const Node& other) const {
  for (const Node* node = this; node != nullptr; node = node->parent) {
    if (node == &other) return true;
  }
  return false;
}

// Leaves the node without a parent but enters it in no list of roots; that is up to the caller.
void Node::DetachFromParent() {
  if (parent == nullptr) return;
  auto& siblings = parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent = nullptr;
  Invalidate();
}

void Node::SetParent(Node* newParent, bool keepWorld) {
  if (newParent == parent) return;
  if (newParent != nullptr && newParent->IsDescendantOf(*this)) return;  // would make a cycle
  // The world values have to be read before the move, as afterwards they would be worked out under
  // the new parent. Without keepWorld the local values stay and the node may jump.
  Vec3 worldPosition = Position();
  Quat worldRotation = Rotation();
  Vec3 worldScale = LossyScale();
  owner.GetEngine().Reparent(owner, newParent);
  if (!keepWorld) return;
  SetPosition(worldPosition);
  SetRotation(worldRotation);
  // The local scale is the world scale divided by the new parent's: 6 under a parent of 2 becomes
  // 3. Where the parent's scale is 0 no quotient exists, and the world value is taken as it is.
  Vec3 parentScale = parent != nullptr ? parent->LossyScale() : Vec3::One();
  auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
  SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                 divide(worldScale.z, parentScale.z)});
}

int Node::SiblingIndex() const {
  const std::vector<Node*>* siblings =
      parent != nullptr ? &parent->children : owner.GetEngine().RootNodesOf(owner);
  if (siblings == nullptr) return 0;
  auto it = std::find(siblings->begin(), siblings->end(), this);
  // A node missing from the list reports 0, the same as the first one.
  return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void Node::SetSiblingIndex(int index) {
  std::vector<Node*>* siblings =
      parent != nullptr ? &parent->children : owner.GetEngine().RootNodesOf(owner);
  if (siblings == nullptr) return;
  // Taken out before the index is applied, so the index counts the list without this node. Moving
  // A to 2 in A, B, C, D gives B, C, A, D; an index of 9 is clamped to 3 and puts it last.
  siblings->erase(std::remove(siblings->begin(), siblings->end(), this), siblings->end());
  index = std::clamp(index, 0, static_cast<int>(siblings->size()));
  siblings->insert(siblings->begin() + index, this);
  owner.GetEngine().OnHierarchyPlaceChanged(owner);
}

namespace {

// Bit for bit, so writing back the value a node already has (screens do it
// every frame) leaves its subtree fresh, and -0 still differs from 0.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Turns and scales only; callers add the position themselves, so it serves for directions as well
// as points.
Vec3 Apply(const Vec3 (&axes)[3], const Vec3& v) { return axes[0] * v.x + axes[1] * v.y + axes[2] * v.z; }

constexpr Vec3 kUnit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

}  // namespace

void Node::SetLocalPosition(const Vec3& value) {
  if (SameBits(localPosition, value)) return;
  localPosition = value;
  Invalidate();
}

void Node::SetLocalRotation(const Quat& value) {
  if (SameBits(localRotation, value)) return;
  localRotation = value;
  Invalidate();
}

void Node::SetLocalScale(const Vec3& value) {
  if (SameBits(localScale, value)) return;
  localScale = value;
  Invalidate();
}

// Stopping at a stale node relies on everything below it being stale too. That holds because a
// node is made fresh only after its parent, and it keeps repeated moves in one frame cheap.
void Node::Invalidate() {
  if (stale) return;
  stale = true;
  // Queued once, and only on the way from fresh to stale: a watched node that moves again before
  // its world values are read is not queued a second time here.
  if (watchers > 0 && !movedQueued) {
    movedQueued = true;
    owner.GetEngine().QueueMovedNode(owner);
  }
  for (Node* child : children) child->Invalidate();
}

namespace {

// An unturned node's axes are its scale alone. Adding +0 turns a -0 into +0
// as the rotation would, so both ways give the same bits.
bool Unturned(const Quat& q) {
  constexpr Quat identity{};
  return SameBits(q, identity);
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ScaledAxes(const Quat& rotation, const Vec3& scale, Vec3 (&out)[3]) {
  const float along[3] = {scale.x, scale.y, scale.z};
  // Only for finite scales: infinity times the 0 in a unit axis is NaN, and then the short way
  // need not match the rotation. A scale of 2, 3, 4 gives the axes (2,0,0), (0,3,0) and (0,0,4).
  if (Unturned(rotation) && Finite(scale)) {
    constexpr Vec3 zero{};
    for (int i = 0; i < 3; ++i) out[i] = kUnit[i] * along[i] + zero;
    return;
  }
  for (int i = 0; i < 3; ++i) out[i] = rotation.Rotate(kUnit[i] * along[i]);
}

}  // namespace

void Node::Recompute() const {
  Vec3 scaledAxes[3];
  ScaledAxes(localRotation, localScale, scaledAxes);
  if (parent == nullptr) {
    world.position = localPosition;
    world.rotation = localRotation;
    world.scale = localScale;
    for (int i = 0; i < 3; ++i) world.axes[i] = scaledAxes[i];
  } else {
    const World& above = parent->Fresh();
    // With a parent at x = 10 and scale 2, a local x of 3 lands at 3 * 2 + 10 = 16.
    world.position = Apply(above.axes, localPosition) + above.position;
    world.rotation = (above.rotation * localRotation).Normalized();
    // A plain product per axis, which cannot express the skew of a turned child under an unevenly
    // scaled parent. The axes do carry it, so points are transformed through them.
    world.scale = above.scale.Scaled(localScale);
    for (int i = 0; i < 3; ++i) world.axes[i] = Apply(above.axes, scaledAxes[i]);
  }
  ++worldVersion;
  stale = false;
  inverseStale = true;
}

void Node::RecomputeInverse() const {
  // Has to come first: Recompute sets inverseStale, and run any later it would clash with the flag
  // cleared at the end.
  Fresh();
  auto shrink = [this](const Vec3& p) {
    // A flattened axis can't be undone, so its coordinate comes back as 0 and not as infinity.
    auto divide = [](float a, float b) { return b == 0 ? 0 : a / b; };
    return Vec3{divide(p.x, localScale.x), divide(p.y, localScale.y), divide(p.z, localScale.z)};
  };
  Quat back = localRotation.Inverse();
  if (parent == nullptr) {
    for (int i = 0; i < 3; ++i) inverse.axes[i] = shrink(back.Rotate(kUnit[i]));
    inverse.offset = shrink(back.Rotate(-localPosition));
  } else {
    const Inverse& above = parent->FreshInverse();
    for (int i = 0; i < 3; ++i) inverse.axes[i] = shrink(back.Rotate(above.axes[i]));
    // Undoes the steps in reverse: the parent, then this node's position, rotation and scale. For
    // the parent at x = 10 with scale 2, the world x of 16 becomes 16 / 2 - 5 = 3; a child at
    // local x = 1 with scale 1 then sees it at 2.
    inverse.offset = shrink(back.Rotate(above.offset - localPosition));
  }
  inverseStale = false;
}

void Node::SetPosition(const Vec3& point) {
  SetLocalPosition(parent == nullptr ? point : parent->InverseTransformPoint(point));
}

void Node::SetRotation(const Quat& turn) {
  // Normalized, so rounding doesn't build up in a rotation that is read and written back again and
  // again.
  SetLocalRotation(parent == nullptr ? turn : (parent->Rotation().Inverse() * turn).Normalized());
}

Vec3 Node::TransformPoint(const Vec3& local) const {
  const World& at = Fresh();
  return Apply(at.axes, local) + at.position;
}

Vec3 Node::InverseTransformPoint(const Vec3& point) const {
  const Inverse& back = FreshInverse();
  return Apply(back.axes, point) + back.offset;
}

WorldPose Node::PoseOf(const Vec3& local) const {
  const World& at = Fresh();
  return {Apply(at.axes, local) + at.position, at.rotation, at.scale};
}

}  // namespace Platform
