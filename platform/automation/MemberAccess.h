#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/automation/CommandResult.h"
#include "platform/automation/TargetResolver.h"

namespace Platform::Automation {

// Reads and writes fields and calls operations on a target: registry fields
// and ops for components and static classes, and the fixed fields of scene
// objects and of the Scene.
class MemberAccess {
 public:
  MemberAccess();

  CommandResult Get(const Target& target, const std::string& field) const;
  CommandResult Set(const Target& target, const std::string& field, const Json& value) const;
  CommandResult Call(const Target& target, const std::string& op, const Json& args) const;
  // bad_request when no target of this query could have the field: lets a
  // wait refuse a typo at once instead of waiting for it.
  CommandResult CheckField(const TargetQuery& query, const std::string& field) const;

 private:
  struct BuiltInField {
    std::string name;
    std::function<Json(const Target&)> get;
    std::function<std::string(const Target&, const Json&)> set;  // empty: read-only
  };
  using FieldTable = std::vector<BuiltInField>;

  static FieldTable ObjectFields();
  static FieldTable SceneFields();
  static const BuiltInField* Find(const FieldTable& table, const std::string& name);
  static std::string Names(const FieldTable& table);
  static std::string FieldNames(const ClassInfo& info);
  static std::string OpNames(const ClassInfo& info);
  const FieldTable* BuiltInTable(const Target& target) const;
  CommandResult GetBuiltIn(const FieldTable& table, const Target& target, const std::string& field) const;
  CommandResult SetBuiltIn(const FieldTable& table, const Target& target, const std::string& field,
                           const Json& value) const;

  FieldTable objectFields;
  FieldTable sceneFields;
};

}  // namespace Platform::Automation
