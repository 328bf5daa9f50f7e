#pragma once

#include <string>

#include "platform/reflection/TypeRegistry.h"

namespace Platform {
class Component;
class Engine;
}  // namespace Platform

namespace QXTOOL {

// The publisher panels reach the screens and the shop through the names
// those classes register (with or without the GlamDash namespace), so a
// part that is not in the build yet is a log line, not a failure.
class NamedPeers {
 public:
  // "GlamDash." + name if registered, else name; null (logged) when neither is.
  static const Platform::ClassInfo* ClassOf(Platform::Engine& engine, const std::string& name);
  // An enabled component of that class on a shown object of the loaded scenes.
  static Platform::Component* FirstPresent(Platform::Engine& engine, const std::string& name);
  static bool IsPresent(Platform::Engine& engine, const std::string& name) {
    return FirstPresent(engine, name) != nullptr;
  }

  // An operation or field of a component, by name; failures are logged and
  // answer null.
  static Platform::Json Call(Platform::Component& component, const std::string& op,
                             const Platform::Json& args = Platform::Json::array());
  static Platform::Json Get(Platform::Component& component, const std::string& field);
};

}  // namespace QXTOOL
