#pragma once

#include <optional>
#include <string>

#include "platform/automation/NamePattern.h"
#include "platform/scene/Engine.h"

namespace Platform::Automation {

struct FindCriteria {
  const ClassInfo* component = nullptr;
  std::optional<NamePattern> name;  // matches the whole name
  std::optional<std::string> tag;
  bool shownOnly = false;
};

// The read-only views of the scene tree: dump and find.
class SceneQueries {
 public:
  explicit SceneQueries(const Engine& engine) : engine(engine) {}

  static Json Dump(const SceneObject& object);
  Json DumpRoots() const;
  // [{"path", "type"}] in scene order: one entry per matching component, or
  // per matching object when no component type is asked for.
  Json Find(const FindCriteria& criteria) const;


 private:
  const Engine& engine;
};

}  // namespace Platform::Automation
