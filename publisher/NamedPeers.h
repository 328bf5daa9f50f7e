#pragma once

#include <string>

#include "platform/reflection/TypeRegistry.h"

namespace Platform {
class Component;
class Engine;
}  // namespace Platform

namespace QXTOOL {

// The native-ad slots ask whether screens are up through the names those
// classes register (with or without the GlamDash namespace), so a screen
// that is not in the build yet is a log line, not a failure.
class NamedPeers {
 public:
  // "GlamDash." + name if registered, else name; null (logged) when neither is.
  static const Platform::ClassInfo* ClassOf(Platform::Engine& engine, const std::string& name);
  // An enabled component of that class on a shown object of the loaded scenes.
  static Platform::Component* FirstPresent(Platform::Engine& engine, const std::string& name);
  static bool IsPresent(Platform::Engine& engine, const std::string& name) {
    return FirstPresent(engine, name) != nullptr;
  }
};

}  // namespace QXTOOL
