#pragma once

#include <optional>
#include <regex>
#include <string>

#include "platform/scene/Engine.h"

namespace Platform::Automation {

struct FindCriteria {
  const ClassInfo* component = nullptr;
  std::optional<std::regex> name;  // matches the whole name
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

  // std::regex reports a bad pattern only by throwing; this is the one place
  // that catches, so callers get an error message instead.
  static std::optional<std::regex> CompileRegex(const std::string& pattern, std::string& error);
  static bool MatchesWhole(const std::regex& pattern, const std::string& text);

 private:
  const Engine& engine;
};

}  // namespace Platform::Automation
