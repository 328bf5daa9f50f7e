#pragma once

#include <cstdint>

#include <string>

#include "platform/events/Subscriptions.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"

namespace Platform {

class Engine;
class SceneObject;
class Node;
class Collider;

// Base of every behaviour attached to a scene object. The engine drives it
// through a fixed life cycle: created (once, when its object is first shown),
// enabled (each time it becomes active), first frame (once, before its first
// per-frame step), per-frame steps, disabled, destroyed.
class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  SceneObject& Object() const { return *owner; }
  Node& GetNode() const;
  Engine& GetEngine() const;
  const HandleId& Id() const { return id; }

  // The component's own switch, and whether it is live (own switch on and
  // its object shown).
  bool IsEnabled() const { return enabled; }
  void SetEnabled(bool value);
  bool IsActiveAndEnabled() const { return live; }
  // Destruction was requested; it takes effect at the end of the frame.
  bool IsDestroying() const { return destroying; }

  template <class T>
  T* GetComponent() const;

  // Timed sequences belong to this component's object: they end, without
  // their remaining steps, when it is hidden or destroyed.
  SequenceHandle StartSequence(Sequence sequence);
  void StopSequence(SequenceHandle handle);
  void StopAllSequences();

  // The registered type name ("GlamDash.GameManager"), or the C++ name.
  std::string TypeName() const;

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnFirstFrame() {}
  // A class without a per-frame step is dropped from the frame loop the
  // first time this default runs; an override never calls it.
  virtual void OnFrame() { noFrameStep = true; }
  virtual void OnDestroy() {}
  // The object moved to another parent or to another place among its
  // siblings.
  virtual void OnHierarchyPlaceChanged() {}
  // Called when this object's trigger volume starts touching another volume.
  virtual void OnTriggerEnter(Collider& /*other*/) {}

  Subscriptions subscriptions;

 private:
  friend class Engine;
  friend class SceneObject;
  template <class T, class C>
  friend T* CastComponent(C* component);

  SceneObject* owner = nullptr;
  HandleId id;
  bool enabled = true;
  bool created = false;
  bool live = false;
  bool started = false;
  bool destroying = false;
  bool awaitingFirstFrame = false;
  bool noFrameStep = false;
  bool inFrameOrder = false;  // among the live ones the frame steps
  bool batched = false;  // marked while a batch is put in scene order
  std::uint32_t castClass = 0;  // its concrete class's number, once attached
  std::uint64_t creationIndex = 0;
};

template <class T>
Ref<T>::Ref(const T* component) {
  if (component == nullptr) return;
  if constexpr (std::is_base_of_v<Component, T>) {
    id = static_cast<const Component*>(component)->Id();
  } else {
    id = dynamic_cast<const Component*>(component)->Id();
  }
}

}  // namespace Platform

#include "platform/scene/SceneObject.h"

namespace Platform {

template <class T>
T* Component::GetComponent() const {
  return owner->GetComponent<T>();
}

}  // namespace Platform
