/*
 * Turns one wait_for request into a stored condition and tests it against the running engine.
 * Parse has to succeed before Check, since it fills the query, the kind and the operands that
 * Check reads. No resolved target is kept between checks: each one resolves the query afresh, so
 * objects that appear or vanish during the wait are noticed.
 */
#include "platform/automation/WaitCondition.h"

#include <algorithm>
#include <cmath>

namespace Platform::Automation {

CommandResult WaitCondition::Parse(const Json& request, const TargetResolver& resolver, const MemberAccess& members) {
  if (auto parsed = resolver.Parse(request.at("target"), query); !parsed.ok) return parsed;
  int given = static_cast<int>(request.contains("shown")) + static_cast<int>(request.contains("exists")) +
              static_cast<int>(request.contains("field"));
  if (given != 1) return CommandResult::BadRequest("wait_for needs exactly one of \"shown\", \"exists\", \"field\"");
  // Catches "equals" beside "shown" or "exists", which the count above lets through, as well as
  // "field" without "equals".
  if (request.contains("equals") != request.contains("field")) {
    return CommandResult::BadRequest("wait_for takes \"field\" and \"equals\" together");
  }
  if (request.contains("shown")) {
    kind = Kind::Shown;
    wanted = request.at("shown").get<bool>();
    if (query.staticName) return CommandResult::BadRequest("a class is never shown or hidden");
    return CommandResult::Ok();
  }
  if (request.contains("exists")) {
    kind = Kind::Exists;
    wanted = request.at("exists").get<bool>();
    return CommandResult::Ok();
  }
  kind = Kind::FieldEquals;
  field = request.at("field").get<std::string>();
  equals = request.at("equals");
  return members.CheckField(query, field);
}

std::optional<CommandResult> WaitCondition::CheckExists(const TargetResolver& resolver) const {
  Target target;
  CommandResult resolved = resolver.Resolve(query, target);
  // Several matches still prove existence, so only NotFound counts as absence; any other error
  // ends the wait.
  bool exists = resolved.ok || resolved.code == ErrorCode::Ambiguous;
  if (!exists && resolved.code != ErrorCode::NotFound) return resolved;
  if (exists == wanted) return CommandResult::Ok();
  return std::nullopt;
}

std::optional<CommandResult> WaitCondition::Check(const TargetResolver& resolver, const MemberAccess& members) const {
  if (kind == Kind::Exists) return CheckExists(resolver);
  Target target;
  CommandResult resolved = resolver.Resolve(query, target);
  if (!resolved.ok && resolved.code != ErrorCode::NotFound) return resolved;
  if (kind == Kind::Shown) {
    // A missing target counts as not shown, so waiting for "shown": false is also met once the
    // object is gone.
    bool shown = resolved.ok && target.object->ActiveInHierarchy();
    if (shown == wanted) return CommandResult::Ok();
    return std::nullopt;
  }
  if (!resolved.ok) return std::nullopt;
  CommandResult value = members.Get(target, field);
  if (!value.ok) return value;
  if (SameValue(value.value, equals)) return CommandResult::Ok();
  return std::nullopt;
}

bool WaitCondition::SameValue(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    double x = a.get<double>();
    double y = b.get<double>();
    // The tolerance is absolute up to 1 and relative above it: 1000 and 1000.0005 differ by
    // 0.0005, within the allowed 0.001, while 1 and 1.0005 do not match.
    double scale = std::max({1.0, std::abs(x), std::abs(y)});
    return std::abs(x - y) <= 1e-6 * scale;
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!SameValue(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object() && b.is_object()) {
    // With equal sizes, finding each key of a in b proves the key sets are the same, so b needs no
    // walk of its own.
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a.items()) {
      auto other = b.find(key);
      if (other == b.end() || !SameValue(value, *other)) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace Platform::Automation
