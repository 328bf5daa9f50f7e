/*
 * Validates a command's JSON arguments against its rules and then reads them out. Check comes
 * first and reports the first mismatch as text, using Fits for the kind and Names to list what is
 * allowed. The reader functions at the end report nothing: for a missing or mistyped value they
 * return the fallback, so skipping Check would hide a script's mistake.
 */
#include "platform/automation/ArgumentRules.h"

#include <cmath>
#include <limits>

namespace Platform::Automation {

// Integers must fit an int, since IntArg casts to one. Whole floats count too, so 3.0 passes while
// 3.5 and 3000000000 do not.
bool ArgumentRules::IsInteger(const Json& value) {
  if (value.is_number_integer()) {
    // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit
    // number would become -1 and pass.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    auto wide = value.get<std::int64_t>();
    return wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max();
  }
  if (!value.is_number_float()) return false;
  double d = value.get<double>();
  return std::isfinite(d) && std::floor(d) == d && std::abs(d) <= std::numeric_limits<int>::max();
}

bool ArgumentRules::Fits(const Json& value, ArgKind kind) {
  switch (kind) {
    case ArgKind::Integer: return IsInteger(value);
    case ArgKind::Number: return value.is_number() && std::isfinite(value.get<double>());
    case ArgKind::Bool: return value.is_boolean();
    case ArgKind::String: return value.is_string();
    case ArgKind::Array: return value.is_array();
    case ArgKind::Object: return value.is_object();
    case ArgKind::Any: return true;
  }
  return false;
}

const char* ArgumentRules::KindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::Integer: return "an integer";
    case ArgKind::Number: return "a number";
    case ArgKind::Bool: return "a boolean";
    case ArgKind::String: return "a string";
    case ArgKind::Array: return "an array";
    case ArgKind::Object: return "an object";
    case ArgKind::Any: return "any value";
  }
  return "any value";
}

std::string ArgumentRules::Names() const {
  if (rules.empty()) return "no arguments";
  std::string names;
  for (const ArgRule& rule : rules) names += (names.empty() ? "" : ", ") + rule.name;
  return "arguments: " + names;
}

std::string ArgumentRules::Check(const Json& request, const std::string& command) const {
  // Unknown names are looked for before missing ones, so a misspelt required argument is reported
  // by the name the script wrote.
  for (const auto& [key, value] : request.items()) {
    if (key == "id" || key == "cmd") continue;
    bool known = false;
    for (const ArgRule& rule : rules) known = known || rule.name == key;
    if (!known) return "unknown argument \"" + key + "\" for " + command + " (" + Names() + ")";
  }
  for (const ArgRule& rule : rules) {
    auto it = request.find(rule.name);
    if (it == request.end()) {
      if (rule.required) return command + " needs the argument \"" + rule.name + "\"";
      continue;
    }
    // An explicit null counts as present, so it fits only the kind Any.
    if (!Fits(*it, rule.kind)) {
      return "argument \"" + rule.name + "\" of " + command + " must be " + KindName(rule.kind) + ", got " +
             DescribeJson(*it);
    }
  }
  return {};
}

int IntArg(const Json& request, const std::string& name, int fallback) {
  auto it = request.find(name);
  if (it == request.end() || !ArgumentRules::IsInteger(*it)) return fallback;
  // Goes through double because IsInteger also accepts whole floats; a double holds every 32-bit
  // int exactly.
  return static_cast<int>(it->get<double>());
}

double NumberArg(const Json& request, const std::string& name, double fallback) {
  auto it = request.find(name);
  if (it == request.end() || !it->is_number()) return fallback;
  return it->get<double>();
}

bool BoolArg(const Json& request, const std::string& name, bool fallback) {
  auto it = request.find(name);
  if (it == request.end() || !it->is_boolean()) return fallback;
  return it->get<bool>();
}

std::string StringArg(const Json& request, const std::string& name, const std::string& fallback) {
  auto it = request.find(name);
  if (it == request.end() || !it->is_string()) return fallback;
  return it->get<std::string>();
}

}  // namespace Platform::Automation
