#pragma once

#include <type_traits>

#include "platform/scene/ComponentCast.h"
#include "platform/scene/Handle.h"
#include "platform/scene/HandleTable.h"

namespace Platform {

class SceneObject;
class Component;

// Resolves handles against the running engine; null when the target is gone.
SceneObject* ResolveObject(const HandleId& id);
inline Component* ResolveComponent(const HandleId& id) {
  const HandleTable* table = HandleTable::Current();
  return table != nullptr ? table->FindComponent(id) : nullptr;
}

// A reference to a scene object that knows when the object is destroyed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const SceneObject* object);  // NOLINT: implicit, like a pointer
  explicit ObjectRef(HandleId id) : id(id) {}

  SceneObject* Get() const { return ResolveObject(id); }
  SceneObject* operator->() const { return Get(); }
  SceneObject& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return id == o.id; }
  const HandleId& Id() const { return id; }
  void Reset() { id = {}; }

 private:
  HandleId id;
};

// A typed reference to a component (or to an interface a component
// implements). It answers null once the component is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const T* component);  // NOLINT: implicit, like a pointer
  explicit Ref(HandleId id) : id(id) {}

  T* Get() const { return CastComponent<T>(ResolveComponent(id)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return id == o.id; }
  const HandleId& Id() const { return id; }
  void Reset() { id = {}; }

 private:
  HandleId id;
};

}  // namespace Platform
