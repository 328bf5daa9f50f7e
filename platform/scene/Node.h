#pragma once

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
// parent. World values are derived on demand.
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

  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale = Vec3::One();

  Vec3 Position() const;
  void SetPosition(const Vec3& world);
  Quat Rotation() const;
  void SetRotation(const Quat& world);
  Vec3 LossyScale() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  // All three in one walk up the hierarchy.
  WorldPose PoseOf(const Vec3& local) const;
  Vec3 Forward() const { return Rotation().Rotate({0, 0, 1}); }
  Vec3 Right() const { return Rotation().Rotate({1, 0, 0}); }
  Vec3 Up() const { return Rotation().Rotate({0, 1, 0}); }

 private:
  friend class Engine;
  void DetachFromParent();

  SceneObject& owner;
  Node* parent = nullptr;
  std::vector<Node*> children;
};

}  // namespace Platform
