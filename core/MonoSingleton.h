#pragma once

#include <mutex>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

// The generic scene singleton: one live component of type T, found in the
// loaded scenes or made on demand, kept across scene changes.
template <class T>
class MonoSingleton : public Platform::Component {
 public:
  static T* Instance();

 protected:
  MonoSingleton() { bAppQuitting = false; }
  // Once the singleton's component is gone nothing new is made for it.
  // Derived classes that override OnDestroy call this one too.
  void OnDestroy() override {
    bAppQuitting = true;
    quitInEngine = GetEngine().Serial();
  }

  // Full type name of T, as the made object is named after it.
  static std::string TypeNameForObject();

 private:
  inline static Platform::Ref<T> instance;
  inline static std::mutex locker;
  inline static bool bAppQuitting = false;
  // A restarted engine (automation, tests) is a new run of the game.
  inline static std::uint32_t quitInEngine = 0;
};

template <class T>
std::string MonoSingleton<T>::TypeNameForObject() {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine != nullptr) {
    if (const Platform::ClassInfo* info = engine->Types().Find(std::type_index(typeid(T)))) return info->name;
  }
  return typeid(T).name();
}

template <class T>
T* MonoSingleton<T>::Instance() {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) return nullptr;
  if (bAppQuitting && quitInEngine == engine->Serial()) {
    instance.Reset();
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(locker);
  if (!instance) {
    std::vector<T*> found = engine->FindAll<T>();
    if (found.size() > 1) {
      Platform::Log::Error("不应该存在多个单例！");
      instance = found.front();
      return instance.Get();
    }
    if (found.empty()) {
      Platform::SceneObject* object = engine->CreateObject("(singleton)" + TypeNameForObject());
      instance = object->AddComponent<T>();
      engine->MarkSurvivesSceneChange(object);
    } else {
      instance = found.front();
      engine->MarkSurvivesSceneChange(&found.front()->Object());
    }
  }
  return instance.Get();
}
