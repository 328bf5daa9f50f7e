#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/scene/Node.h"
#include "platform/scene/Ref.h"

namespace Platform {

class Component;
class Engine;
struct Scene;

// An object in a scene: a name, a tag, a physics layer, a shown/hidden flag,
// one node and its components. Owned by the engine; reach it through an
// ObjectRef across frames.
class SceneObject {
 public:
  SceneObject(Engine& engine, HandleId id, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& Name() const { return name; }
  void SetName(std::string newName) { name = std::move(newName); }
  const std::string& Tag() const { return tag; }
  void SetTag(std::string newTag) { tag = std::move(newTag); }
  bool CompareTag(const std::string& other) const { return tag == other; }
  int Layer() const { return layer; }
  void SetLayer(int newLayer) { layer = newLayer; }

  // Own flag, and whether it and every ancestor are shown.
  bool ActiveSelf() const { return activeSelf; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  Node& GetNode() { return node; }
  const Node& GetNode() const { return node; }
  SceneObject* Parent() const;
  Engine& GetEngine() const { return engine; }
  const HandleId& Id() const { return id; }
  Scene* GetScene() const;
  // Destruction was requested; it takes effect at the end of the frame.
  bool IsDestroying() const { return destroying; }
  // A template: never given life-cycle calls and never found by lookups.
  bool IsTemplate() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // Attaches a component made elsewhere (by the registry, by a clone).
  Component* AttachComponent(std::unique_ptr<Component> component);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object and its descendants, depth first, in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeHidden = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeHidden = false) const;
  // The same, appended to `out`, so a caller can keep one list's room.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeHidden = false) const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
  // Path from the root: names joined by '/'.
  std::string Path() const;

 private:
  friend class Engine;

  // Below an object known to be shown (or when hidden ones count).
  template <class T, class Accept>
  T* FindInSubtree(Accept accept, bool includeHidden) const;
  template <class T>
  void CollectInSubtree(std::vector<T*>& out, bool includeHidden) const;

  Engine& engine;
  HandleId id;
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool activeSelf = true;
  bool destroying = false;
  int sceneId = 0;
  Node node{*this};
  std::vector<std::unique_ptr<Component>> components;
};

}  // namespace Platform

#include "platform/scene/Component.h"

namespace Platform {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& component : components) {
    if (auto* typed = CastComponent<T>(component.get())) return typed;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : components) {
    if (auto* typed = CastComponent<T>(component.get())) found.push_back(typed);
  }
  return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeHidden) const {
  if (!includeHidden && !ActiveInHierarchy()) return nullptr;
  return FindInSubtree<T>([](const T&) { return true; }, includeHidden);
}

template <class T, class Accept>
T* SceneObject::FindInSubtree(Accept accept, bool includeHidden) const {
  if (!includeHidden && !activeSelf) return nullptr;
  for (const auto& component : components) {
    auto* typed = CastComponent<T>(component.get());
    if (typed != nullptr && accept(*typed)) return typed;
  }
  for (Node* child : node.Children()) {
    if (T* found = child->Object().FindInSubtree<T>(accept, includeHidden)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeHidden) const {
  std::vector<T*> found;
  GetComponentsInChildren(found, includeHidden);
  return found;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeHidden) const {
  if (!includeHidden && !ActiveInHierarchy()) return;
  CollectInSubtree(out, includeHidden);
}

template <class T>
void SceneObject::CollectInSubtree(std::vector<T*>& out, bool includeHidden) const {
  if (!includeHidden && !activeSelf) return;
  for (const auto& component : components) {
    if (auto* typed = CastComponent<T>(component.get())) out.push_back(typed);
  }
  for (Node* child : node.Children()) child->Object().CollectInSubtree(out, includeHidden);
}

inline ObjectRef::ObjectRef(const SceneObject* object) : id(object != nullptr ? object->Id() : HandleId{}) {}

}  // namespace Platform
