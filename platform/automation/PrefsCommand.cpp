/*
 * Answers a script's request to list, read, write or delete stored preferences. A request passes
 * one gate, which checks the op, then its arguments, then that the key isn't empty, before a
 * handler touches the store. Reads turn stored values into typed JSON; writes and deletes change
 * the store first and then share one last step that decides whether to save and what to answer.
 */
#include "platform/automation/PrefsCommand.h"

#include <cmath>
#include <limits>

#include "platform/automation/ArgumentRules.h"

namespace Platform::Automation {

namespace {

// The prefs arguments each op takes, on top of "op" itself.
ArgumentRules RulesFor(const std::string& op) {
  if (op == "all") return {{"op", ArgKind::String, true}};
  if (op == "get") return {{"op", ArgKind::String, true}, {"key", ArgKind::String, true}};
  if (op == "delete") {
    return {{"op", ArgKind::String, true}, {"key", ArgKind::String, true}, {"flush", ArgKind::Bool, false}};
  }
  // Reached for "set", since the caller has already refused other ops. The value's kind is left
  // open here because it depends on "type", which is checked when the value is stored.
  return {{"op", ArgKind::String, true},
          {"key", ArgKind::String, true},
          {"value", ArgKind::Any, true},
          {"type", ArgKind::String, true},
          {"flush", ArgKind::Bool, false}};
}

}  // namespace

Json PrefsCommand::Describe(const PrefValue& value) {
  switch (value.type) {
    case PrefType::Int: return {{"type", "int"}, {"value", value.intValue}};
    case PrefType::Float: return {{"type", "float"}, {"value", ValueTraits<float>::ToJson(value.floatValue, {})}};
    case PrefType::String: return {{"type", "string"}, {"value", value.stringValue}};
  }
  return nullptr;
}

CommandResult PrefsCommand::Run(const Json& request) const {
  std::string op = StringArg(request, "op");
  if (op != "all" && op != "get" && op != "set" && op != "delete") {
    return CommandResult::BadRequest("prefs op must be all, get, set or delete, got \"" + op + "\"");
  }
  // The op has to be known by now: the rules treat an unrecognised op as "set" and would complain
  // about the wrong arguments.
  if (auto error = RulesFor(op).Check(request, "prefs " + op); !error.empty()) return CommandResult::BadRequest(error);
  if (request.contains("key") && StringArg(request, "key").empty()) {
    return CommandResult::BadRequest("prefs key is empty");
  }
  if (op == "all") return All();
  if (op == "get") return Get(request);
  if (op == "set") return Set(request);
  return Delete(request);
}

CommandResult PrefsCommand::All() const {
  Json all = Json::object();
  for (const auto& [key, value] : store.All()) all[key] = Describe(value);
  return CommandResult::Ok(std::move(all));
}

CommandResult PrefsCommand::Get(const Json& request) const {
  std::optional<PrefValue> value = store.Get(StringArg(request, "key"));
  // A missing key is a success with null, so a script can tell it from a stored 0 or empty string.
  return CommandResult::Ok(value ? Describe(*value) : Json(nullptr));
}

CommandResult PrefsCommand::Set(const Json& request) const {
  std::string key = StringArg(request, "key");
  std::string type = StringArg(request, "type");
  const Json& value = request.at("value");
  // The written type decides, not the JSON kind: 5 with "float" is stored as a float, while 5 with
  // "string" is refused.
  if (type == "int") {
    if (!ArgumentRules::IsInteger(value)) return CommandResult::BadRequest("an int pref needs an integer, got " + DescribeJson(value));
    store.SetInt(key, static_cast<int>(value.get<double>()));
  } else if (type == "float") {
    // Written as a negated <= so that NaN, which fails every comparison, is refused too. 1e39 is a
    // valid double but exceeds float's maximum of about 3.4e38, so it is refused before narrowing.
    if (!value.is_number() || !(std::abs(value.get<double>()) <= std::numeric_limits<float>::max())) {
      return CommandResult::BadRequest("a float pref needs a finite number, got " + DescribeJson(value));
    }
    store.SetFloat(key, value.get<float>());
  } else if (type == "string") {
    if (!value.is_string()) return CommandResult::BadRequest("a string pref needs a string, got " + DescribeJson(value));
    store.SetString(key, value.get<std::string>());
  } else {
    return CommandResult::BadRequest("prefs type must be int, float or string, got \"" + type + "\"");
  }
  // Refusals have all returned above, so a rejected "set" neither changes nor saves anything.
  return FlushUnlessAsked(request);
}

CommandResult PrefsCommand::Delete(const Json& request) const {
  store.DeleteKey(StringArg(request, "key"));
  return FlushUnlessAsked(request);
}

// The change holds for the session either way; a script must learn that it
// did not reach the disk.
CommandResult PrefsCommand::FlushUnlessAsked(const Json& request) const {
  // With "flush": false the || stops before Save and the answer is Ok; when the argument is absent
  // it counts as true and Save decides.
  if (!BoolArg(request, "flush", true) || store.Save()) return CommandResult::Ok();
  return CommandResult::Error(ErrorCode::Failed, "changed in memory but not saved: the preference store cannot save");
}

}  // namespace Platform::Automation
