#include "platform/scene/Node.h"

#include <algorithm>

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

bool Node::IsDescendantOf(const Node& other) const {
  for (const Node* node = this; node != nullptr; node = node->parent) {
    if (node == &other) return true;
  }
  return false;
}

void Node::DetachFromParent() {
  if (parent == nullptr) return;
  auto& siblings = parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent = nullptr;
}

void Node::SetParent(Node* newParent, bool keepWorld) {
  if (newParent == parent) return;
  if (newParent != nullptr && newParent->IsDescendantOf(*this)) return;  // would make a cycle
  Vec3 worldPosition = Position();
  Quat worldRotation = Rotation();
  Vec3 worldScale = LossyScale();
  owner.GetEngine().Reparent(owner, newParent);
  if (!keepWorld) return;
  SetPosition(worldPosition);
  SetRotation(worldRotation);
  Vec3 parentScale = parent != nullptr ? parent->LossyScale() : Vec3::One();
  auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
  localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                divide(worldScale.z, parentScale.z)};
}

int Node::SiblingIndex() const {
  const std::vector<Node*>* siblings =
      parent != nullptr ? &parent->children : owner.GetEngine().RootNodesOf(owner);
  if (siblings == nullptr) return 0;
  auto it = std::find(siblings->begin(), siblings->end(), this);
  return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void Node::SetSiblingIndex(int index) {
  std::vector<Node*>* siblings =
      parent != nullptr ? &parent->children : owner.GetEngine().RootNodesOf(owner);
  if (siblings == nullptr) return;
  siblings->erase(std::remove(siblings->begin(), siblings->end(), this), siblings->end());
  index = std::clamp(index, 0, static_cast<int>(siblings->size()));
  siblings->insert(siblings->begin() + index, this);
  owner.GetEngine().OnHierarchyPlaceChanged(owner);
}

Vec3 Node::Position() const {
  if (parent == nullptr) return localPosition;
  return parent->TransformPoint(localPosition);
}

void Node::SetPosition(const Vec3& world) {
  localPosition = parent == nullptr ? world : parent->InverseTransformPoint(world);
}

Quat Node::Rotation() const {
  if (parent == nullptr) return localRotation;
  return (parent->Rotation() * localRotation).Normalized();
}

void Node::SetRotation(const Quat& world) {
  localRotation = parent == nullptr ? world : (parent->Rotation().Inverse() * world).Normalized();
}

Vec3 Node::LossyScale() const {
  if (parent == nullptr) return localScale;
  return parent->LossyScale().Scaled(localScale);
}

Vec3 Node::TransformPoint(const Vec3& local) const {
  Vec3 p = localRotation.Rotate(local.Scaled(localScale)) + localPosition;
  return parent == nullptr ? p : parent->TransformPoint(p);
}

WorldPose Node::PoseOf(const Vec3& local) const {
  WorldPose pose{local, Quat::Identity(), Vec3::One()};
  for (const Node* node = this; node != nullptr; node = node->parent) {
    pose.point = node->localRotation.Rotate(pose.point.Scaled(node->localScale)) + node->localPosition;
    pose.rotation = node->localRotation * pose.rotation;
    pose.scale = node->localScale.Scaled(pose.scale);
  }
  pose.rotation = pose.rotation.Normalized();
  return pose;
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
  Vec3 p = parent == nullptr ? world : parent->InverseTransformPoint(world);
  p = localRotation.Inverse().Rotate(p - localPosition);
  auto divide = [](float a, float b) { return b == 0 ? 0 : a / b; };
  return {divide(p.x, localScale.x), divide(p.y, localScale.y), divide(p.z, localScale.z)};
}

}  // namespace Platform
