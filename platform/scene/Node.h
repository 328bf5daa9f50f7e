#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace Platform {

class SceneObject;

// Where a point of a node lies in the world, with the node's world rotation
// and lossy scale.
struct WorldPose {
  Vec3 point;
  Quat rotation;
  Vec3 scale = Vec3::One();
};

// The placement of a scene object in its hierarchy: parent, children in
// sibling order, and the local position, rotation and scale relative to the
// parent. The world placement is worked out once after a change and kept:
// any local change or reparenting marks the node and its subtree stale, and
// the next world read works it out again from the nearest fresh ancestor.
class Node {
 public:
  explicit Node(SceneObject& owner) : owner(owner) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  SceneObject& Object() const { return owner; }
  Node* Parent() const { return parent; }
  const std::vector<Node*>& Children() const { return children; }
  int ChildCount() const { return static_cast<int>(children.size()); }
  Node* Child(int index) const;
  Node* Root();

  // Reparents; with keepWorld the world placement stays as it was.
  void SetParent(Node* newParent, bool keepWorld = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsDescendantOf(const Node& other) const;

  const Vec3& LocalPosition() const { return localPosition; }
  void SetLocalPosition(const Vec3& value);
  const Quat& LocalRotation() const { return localRotation; }
  void SetLocalRotation(const Quat& value);
  const Vec3& LocalScale() const { return localScale; }
  void SetLocalScale(const Vec3& value);

  // World reads are O(1) while nothing above or at the node changed.
  Vec3 Position() const { return Fresh().position; }
  void SetPosition(const Vec3& point);
  Quat Rotation() const { return Fresh().rotation; }
  void SetRotation(const Quat& turn);
  Vec3 LossyScale() const { return Fresh().scale; }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& point) const;
  // A point with the world rotation and lossy scale, in one read.
  WorldPose PoseOf(const Vec3& local) const;
  // Changes each time the world placement is worked out anew, so a reader
  // can keep what it derived from it until then.
  std::uint64_t WorldVersion() const {
    Fresh();
    return worldVersion;
  }
  Vec3 Forward() const { return Rotation().Rotate({0, 0, 1}); }
  Vec3 Right() const { return Rotation().Rotate({1, 0, 0}); }
  Vec3 Up() const { return Rotation().Rotate({0, 1, 0}); }

 private:
  friend class Engine;
  friend class RootList;
  // The world placement as an affine map both ways. A scale of 0 on an axis
  // maps back to 0 on it rather than to infinity.
  struct World {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
    Vec3 axes[3];  // columns of the local-to-world linear part
  };
  // The way back, worked out only when a point is taken back into the node
  // (or into a child): most moving nodes are only ever read forward.
  struct Inverse {
    Vec3 axes[3];  // columns of the world-to-local linear part
    Vec3 offset;
  };

  void DetachFromParent();
  // Marks the node and everything under it stale. A stale node's subtree is
  // always stale too, so the walk stops at the first stale node.
  void Invalidate();
  const World& Fresh() const {
    if (stale) Recompute();
    return world;
  }
  const Inverse& FreshInverse() const {
    if (stale || inverseStale) RecomputeInverse();
    return inverse;
  }
  void Recompute() const;
  void RecomputeInverse() const;

  SceneObject& owner;
  Node* parent = nullptr;
  std::vector<Node*> children;
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale = Vec3::One();
  mutable World world;
  mutable Inverse inverse;
  mutable bool stale = true;
  mutable bool inverseStale = true;  // also when stale
  mutable std::uint64_t worldVersion = 0;
  std::size_t rootSlot = 0;  // where it stands among its scene's roots
  // Watched nodes tell their engine when they go stale (Engine::WatchPlacement).
  std::uint32_t watchers = 0;
  bool movedQueued = false;
};

}  // namespace Platform
