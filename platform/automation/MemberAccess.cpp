/*
 * Answers get, set and call on a target by looking a name up in one of two places. Scene objects
 * and the Scene use tables of getter and setter functions, built once in the constructor and only
 * read afterwards; other targets go through the class info they carry. A name that is not found
 * comes back as bad_request with the list of names that exist. CheckField does the same lookup
 * from a query alone, before there is a target.
 */
#include "platform/automation/MemberAccess.h"

#include <cctype>

namespace Platform::Automation {

namespace {

ValueContext ContextOf(const Target& target) { return ValueContext{target.engine, {}}; }

// Builds a table setter that returns the conversion error, or an empty string on success. The
// returned function keeps its own copy of apply, so it may outlive this call.
template <class V>
std::function<std::string(const Target&, const Json&)> Setter(std::function<void(SceneObject&, const V&)> apply) {
  return [apply](const Target& target, const Json& json) {
    V value{};
    if (auto error = ValueTraits<V>::FromJson(json, value, ContextOf(target)); !error.empty()) return error;
    // Reached only after the whole value has converted, so a bad value leaves the object as it
    // was.
    apply(*target.object, value);
    return std::string();
  };
}

template <class V>
Json ToJson(const V& value) {
  // The context is empty here, while the setters pass the target's engine.
  return ValueTraits<V>::ToJson(value, ValueContext{});
}

// The registry reports an argument it cannot convert as "argument N: ..."
// (Detail::Invoke); anything else is the operation's own failure.
bool IsArgumentProblem(const std::string& error) {
  // "argument " is 9 characters long, so index 9 is where the number starts: "argument 2: ..."
  // matches and "argument list" does not. The cast is needed because isdigit is undefined for
  // negative char values.
  return error.rfind("argument ", 0) == 0 && error.size() > 9 && std::isdigit(static_cast<unsigned char>(error[9]));
}

}  // namespace

MemberAccess::MemberAccess() : objectFields(ObjectFields()), sceneFields(SceneFields()) {}

// Error messages list the names in the order they are added here. An entry whose setter is {} is
// refused by SetBuiltIn as read-only.
MemberAccess::FieldTable MemberAccess::ObjectFields() {
  FieldTable table;
  table.push_back({"name", [](const Target& t) { return Json(t.object->Name()); },
                   Setter<std::string>([](SceneObject& o, const std::string& v) { o.SetName(v); })});
  table.push_back({"tag", [](const Target& t) { return Json(t.object->Tag()); },
                   Setter<std::string>([](SceneObject& o, const std::string& v) { o.SetTag(v); })});
  table.push_back({"layer", [](const Target& t) { return Json(t.object->Layer()); },
                   Setter<int>([](SceneObject& o, const int& v) { o.SetLayer(v); })});
  table.push_back({"active", [](const Target& t) { return Json(t.object->ActiveSelf()); },
                   Setter<bool>([](SceneObject& o, const bool& v) { o.SetActive(v); })});
  table.push_back({"activeInHierarchy", [](const Target& t) { return Json(t.object->ActiveInHierarchy()); }, {}});
  table.push_back({"position", [](const Target& t) { return ToJson(t.object->GetNode().Position()); },
                   Setter<Vec3>([](SceneObject& o, const Vec3& v) { o.GetNode().SetPosition(v); })});
  table.push_back({"localPosition", [](const Target& t) { return ToJson(t.object->GetNode().LocalPosition()); },
                   Setter<Vec3>([](SceneObject& o, const Vec3& v) { o.GetNode().SetLocalPosition(v); })});
  table.push_back({"localRotation", [](const Target& t) { return ToJson(t.object->GetNode().LocalRotation()); },
                   Setter<Quat>([](SceneObject& o, const Quat& v) { o.GetNode().SetLocalRotation(v); })});
  table.push_back({"localScale", [](const Target& t) { return ToJson(t.object->GetNode().LocalScale()); },
                   Setter<Vec3>([](SceneObject& o, const Vec3& v) { o.GetNode().SetLocalScale(v); })});
  table.push_back({"parent", [](const Target& t) { return ObjectRefToJson(t.object->Parent()); }, {}});
  table.push_back({"siblingIndex", [](const Target& t) { return Json(t.object->GetNode().SiblingIndex()); },
                   Setter<int>([](SceneObject& o, const int& v) { o.GetNode().SetSiblingIndex(v); })});
  return table;
}

MemberAccess::FieldTable MemberAccess::SceneFields() {
  FieldTable table;
  table.push_back({"skybox", [](const Target& t) { return Json(t.engine->Skybox()); }, {}});
  table.push_back({"timeScale", [](const Target& t) { return ToJson(t.engine->GetTime().timeScale); },
                   [](const Target& t, const Json& json) {
                     // The type test has to come first, because the range tests read the value as
                     // a number. The range is checked as a double, before the value is narrowed to
                     // float. 0 is accepted, and both limits are included.
                     if (!json.is_number() || json.get<double>() < 0 || json.get<double>() > 100) {
                       return "timeScale must be a number from 0 to 100, got " + DescribeJson(json);
                     }
                     t.engine->SetTimeScale(json.get<float>());
                     return std::string();
                   }});
  table.push_back({"loadedScenes", [](const Target& t) { return Json(t.engine->LoadedSceneNames()); }, {}});
  return table;
}

// The result points into the table, so it is valid only while the table is alive and unchanged;
// null means the name is not there.
const MemberAccess::BuiltInField* MemberAccess::Find(const FieldTable& table, const std::string& name) {
  for (const BuiltInField& field : table) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

// Joins the names for an error message; the scene table gives "skybox, timeScale, loadedScenes".
std::string MemberAccess::Names(const FieldTable& table) {
  std::string names;
  for (const BuiltInField& field : table) names += (names.empty() ? "" : ", ") + field.name;
  return names;
}

std::string MemberAccess::FieldNames(const ClassInfo& info) {
  std::string names;
  for (const FieldInfo& field : info.fields) names += (names.empty() ? "" : ", ") + field.name;
  // A registered class may have no fields, which the two built-in tables never face, so the empty
  // list gets a word of its own.
  return names.empty() ? "none" : names;
}

std::string MemberAccess::OpNames(const ClassInfo& info) {
  std::string names;
  for (const OpInfo& op : info.ops) names += (names.empty() ? "" : ", ") + op.name;
  return names.empty() ? "none" : names;
}

// Null tells the caller to use target.info instead, so each target that is neither an object nor
// the Scene must have it set.
const MemberAccess::FieldTable* MemberAccess::BuiltInTable(const Target& target) const {
  if (target.kind == Target::Kind::Object) return &objectFields;
  if (target.kind == Target::Kind::Scene) return &sceneFields;
  return nullptr;
}

CommandResult MemberAccess::GetBuiltIn(const FieldTable& table, const Target& target, const std::string& field) const {
  const BuiltInField* found = Find(table, field);
  if (found == nullptr) {
    return CommandResult::BadRequest(target.Describe() + " has no field \"" + field + "\" (fields: " + Names(table) + ")");
  }
  return CommandResult::Ok(found->get(target));
}

CommandResult MemberAccess::SetBuiltIn(const FieldTable& table, const Target& target, const std::string& field,
                                       const Json& value) const {
  const BuiltInField* found = Find(table, field);
  if (found == nullptr) {
    return CommandResult::BadRequest(target.Describe() + " has no field \"" + field + "\" (fields: " + Names(table) + ")");
  }
  // Must come before the call below, since calling an empty std::function throws.
  if (!found->set) return CommandResult::BadRequest("field \"" + field + "\" is read-only");
  if (auto error = found->set(target, value); !error.empty()) return CommandResult::BadRequest(field + ": " + error);
  return CommandResult::Ok();
}

CommandResult MemberAccess::Get(const Target& target, const std::string& field) const {
  if (const FieldTable* table = BuiltInTable(target)) return GetBuiltIn(*table, target, field);
  const FieldInfo* info = target.info->FindField(field);
  if (info == nullptr) {
    return CommandResult::BadRequest(target.info->name + " has no field \"" + field +
                                     "\" (fields: " + FieldNames(*target.info) + ")");
  }
  return CommandResult::Ok(info->get(target.self, ContextOf(target)));
}

CommandResult MemberAccess::Set(const Target& target, const std::string& field, const Json& value) const {
  if (const FieldTable* table = BuiltInTable(target)) return SetBuiltIn(*table, target, field, value);
  const FieldInfo* info = target.info->FindField(field);
  if (info == nullptr) {
    return CommandResult::BadRequest(target.info->name + " has no field \"" + field +
                                     "\" (fields: " + FieldNames(*target.info) + ")");
  }
  // Either sign is enough to refuse the write: the flag, or a setter that is not there.
  if (info->readOnly || !info->set) return CommandResult::BadRequest("field \"" + field + "\" is read-only");
  if (auto error = info->set(target.self, value, ContextOf(target)); !error.empty()) {
    return CommandResult::BadRequest(field + ": " + error);
  }
  return CommandResult::Ok();
}

CommandResult MemberAccess::Call(const Target& target, const std::string& op, const Json& args) const {
  if (BuiltInTable(target) != nullptr) {
    return CommandResult::BadRequest(target.Describe() + " has no operations; address a component or a class");
  }
  const OpInfo* byName = nullptr;
  const OpInfo* chosen = nullptr;
  // Overloads are told apart by argument count alone, and the last match wins. byName separates an
  // unknown name from a wrong count: with versions of 1 and then 3 parameters, a call with 2
  // arguments finds byName but not chosen, and the message says it takes 3.
  for (const OpInfo& each : target.info->ops) {
    if (each.name != op) continue;
    byName = &each;
    if (each.paramTypes.size() == args.size()) chosen = &each;
  }
  if (byName == nullptr) {
    return CommandResult::BadRequest(target.info->name + " has no operation \"" + op +
                                     "\" (operations: " + OpNames(*target.info) + ")");
  }
  if (chosen == nullptr) {
    return CommandResult::BadRequest(op + " takes " + std::to_string(byName->paramTypes.size()) + " arguments, got " +
                                     std::to_string(args.size()));
  }
  OpResult result = chosen->invoke(target.self, args, ContextOf(target));
  if (!result.ok) {
    // An argument that does not convert is the caller's mistake; an error raised by the operation
    // itself is reported as failed.
    ErrorCode code = IsArgumentProblem(result.error) ? ErrorCode::BadRequest : ErrorCode::Failed;
    return CommandResult::Error(code, op + ": " + result.error);
  }
  return CommandResult::Ok(result.value);
}

CommandResult MemberAccess::CheckField(const TargetQuery& query, const std::string& field) const {
  const FieldTable* table = nullptr;
  // This can be null, but only in the two cases below that pick a table, so info is set whenever
  // the code gets past the table branch.
  const ClassInfo* info = query.staticName ? query.staticClass : query.component;
  // A static name without a class behind it stands for the Scene.
  if (query.staticName && query.staticClass == nullptr) table = &sceneFields;
  // With neither a static name nor a component, the query is for the scene object itself.
  if (!query.staticName && query.component == nullptr) table = &objectFields;
  if (table != nullptr) {
    if (Find(*table, field) != nullptr) return CommandResult::Ok();
    return CommandResult::BadRequest("no field \"" + field + "\" (fields: " + Names(*table) + ")");
  }
  if (info->FindField(field) != nullptr) return CommandResult::Ok();
  return CommandResult::BadRequest(info->name + " has no field \"" + field + "\" (fields: " + FieldNames(*info) + ")");
}

}  // namespace Platform::Automation
