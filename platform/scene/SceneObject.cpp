/*
 * Answers hierarchy questions by walking up the node's parents, and tells the engine about flag
 * changes and added components.
 */
#include "platform/scene/SceneObject.h"

#include "platform/scene/Engine.h"

namespace Platform {

SceneObject::SceneObject(Engine& engine, HandleId id, std::string name)
    : engine(engine), id(id), name(std::move(name)) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
  for (const Node* n = &node; n != nullptr; n = n->Parent()) {
    if (!n->Object().activeSelf) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf == active) return;
  // Read before the flag flips, since the walk starts with this object's own flag; under a hidden
  // parent it is false either way.
  bool was = ActiveInHierarchy();
  activeSelf = active;
  engine.OnActiveChanged(*this, was);
}

SceneObject* SceneObject::Parent() const {
  return node.Parent() != nullptr ? &node.Parent()->Object() : nullptr;
}

Scene* SceneObject::GetScene() const { return engine.SceneById(sceneId); }

bool SceneObject::IsTemplate() const { return engine.IsTemplateScene(sceneId); }

std::string SceneObject::Path() const {
  std::string path = name;
  // Prepends each ancestor, so C under B under A grows from C to B/C to A/B/C.
  for (const Node* n = node.Parent(); n != nullptr; n = n->Parent()) path = n->Object().name + "/" + path;
  return path;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* added = component.get();
  added->owner = this;
  added->castClass = Detail::CastClassOf(typeid(*added));
  components.push_back(std::move(component));
  // Comes last, so the engine gets a component that already has its owner and cast class and is
  // listed.
  engine.OnComponentAdded(*added);
  return added;
}

}  // namespace Platform
