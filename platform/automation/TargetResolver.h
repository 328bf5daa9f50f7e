#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/automation/CommandResult.h"

namespace Platform::Automation {

// What a request addresses, resolved against the running engine. Valid
// only until the engine next runs a frame or changes scenes.
struct Target {
  enum class Kind { Object, Component, StaticClass, Scene };

  Kind kind = Kind::Object;
  Engine* engine = nullptr;
  SceneObject* object = nullptr;     // Object and Component
  Component* component = nullptr;    // Component, or a static class's singleton
  const ClassInfo* info = nullptr;   // Component and StaticClass
  void* self = nullptr;              // what the registry's fields and ops are given

  std::string Describe() const;
};

// A target as written, checked for shape and class names.
struct TargetQuery {
  std::optional<std::string> path;
  const ClassInfo* component = nullptr;
  std::optional<std::string> staticName;
  const ClassInfo* staticClass = nullptr;  // null for "Scene"
  int index = 0;
  bool shown = false;
};

class TargetResolver {
 public:
  static constexpr const char* kSceneClass = "Scene";

  explicit TargetResolver(Engine& engine) : engine(engine) {}

  // bad_request for a malformed target or a class nobody registered.
  CommandResult Parse(const Json& written, TargetQuery& out) const;
  // not_found or ambiguous when the scenes hold no or several matches.
  CommandResult Resolve(const TargetQuery& query, Target& out) const;
  CommandResult Resolve(const Json& written, Target& out) const;

  // Every live object whose names from a root match the path.
  std::vector<SceneObject*> ObjectsAtPath(const std::string& path) const;
  // The class's instances in scene order.
  std::vector<Component*> InstancesOf(const ClassInfo& info, bool shownOnly) const;
  static std::vector<Component*> ComponentsOn(const SceneObject& object, const ClassInfo& info);

 private:
  CommandResult ParseClass(const Json& written, const std::string& key, const ClassInfo*& out) const;
  CommandResult ParseStatic(const Json& written, TargetQuery& out) const;
  // "index" and "shown", which narrow a component search.
  CommandResult ParseCounting(const Json& written, TargetQuery& out) const;
  CommandResult ResolvePath(const TargetQuery& query, Target& out) const;
  CommandResult ResolveSearch(const TargetQuery& query, Target& out) const;
  CommandResult ResolveStatic(const TargetQuery& query, Target& out) const;
  // Through the class's own accessor, as game code reaches it.
  CommandResult ResolveSingleton(const ClassInfo& info, Target& out) const;

  Engine& engine;
};

}  // namespace Platform::Automation
