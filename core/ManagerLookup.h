#pragma once

#include <string>

#include "platform/scene/Engine.h"

namespace GlamDash {

// The managers' accessor: the cached component if it is still alive, else
// the first one in the loaded scenes, else a new one on a new object.
template <class T>
T* FindOrCreateManager(Platform::Ref<T>& cached, const std::string& objectName) {
  if (T* live = cached.Get()) return live;
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) return nullptr;
  T* found = engine->FindFirst<T>();
  if (found == nullptr) found = engine->CreateObject(objectName)->AddComponent<T>();
  cached = found;
  return found;
}

}  // namespace GlamDash
