#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/reflection/ValueTraits.h"

namespace Platform::Automation {

enum class ArgKind { Integer, Number, Bool, String, Array, Object, Any };

struct ArgRule {
  std::string name;
  ArgKind kind = ArgKind::Any;
  bool required = false;
};

// The arguments one command takes. Checking is strict: an unknown name, a
// missing required argument or a value of the wrong kind is refused, so a
// script's typo never passes silently.
class ArgumentRules {
 public:
  ArgumentRules() = default;
  ArgumentRules(std::initializer_list<ArgRule> rules) : rules(rules) {}

  // Empty when the request fits; else what is wrong. "id" and "cmd" are
  // the envelope's and always allowed.
  std::string Check(const Json& request, const std::string& command) const;

  static bool IsInteger(const Json& value);
  static bool Fits(const Json& value, ArgKind kind);
  static const char* KindName(ArgKind kind);

 private:
  std::string Names() const;

  std::vector<ArgRule> rules;
};

// Reading checked arguments, with a default for optional ones.
int IntArg(const Json& request, const std::string& name, int fallback);
double NumberArg(const Json& request, const std::string& name, double fallback);
bool BoolArg(const Json& request, const std::string& name, bool fallback);
std::string StringArg(const Json& request, const std::string& name, const std::string& fallback = {});

}  // namespace Platform::Automation
