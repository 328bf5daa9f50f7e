#include "publisher/NamedPeers.h"

#include "platform/diagnostics/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace QXTOOL {

const Platform::ClassInfo* NamedPeers::ClassOf(Platform::Engine& engine, const std::string& name) {
  for (const std::string& each : {"GlamDash." + name, name}) {
    if (const Platform::ClassInfo* info = engine.Types().Find(each); info != nullptr && info->isComponent) return info;
  }
  Platform::Log::Info("publisher: " + name + " is not in this build; taken as absent");
  return nullptr;
}

Platform::Component* NamedPeers::FirstPresent(Platform::Engine& engine, const std::string& name) {
  const Platform::ClassInfo* info = ClassOf(engine, name);
  if (info == nullptr) return nullptr;
  return engine.FindFirstWhere<Platform::Component>(
      [info](const Platform::Component& each) { return each.IsActiveAndEnabled() && info->isInstance(&each); });
}

Platform::Json NamedPeers::Call(Platform::Component& component, const std::string& op, const Platform::Json& args) {
  Platform::Engine& engine = component.GetEngine();
  const Platform::ClassInfo* info = engine.Types().ClassOf(component);
  const Platform::OpInfo* operation = info != nullptr ? info->FindOp(op) : nullptr;
  if (operation == nullptr) {
    Platform::Log::Error("publisher: " + component.TypeName() + " has no operation " + op);
    return nullptr;
  }
  Platform::OpResult result = operation->invoke(info->cast(&component), args, Platform::ValueContext{&engine, {}});
  if (!result.ok) {
    Platform::Log::Error("publisher: " + component.TypeName() + "." + op + ": " + result.error);
    return nullptr;
  }
  return result.value;
}

Platform::Json NamedPeers::Get(Platform::Component& component, const std::string& field) {
  Platform::Engine& engine = component.GetEngine();
  const Platform::ClassInfo* info = engine.Types().ClassOf(component);
  const Platform::FieldInfo* member = info != nullptr ? info->FindField(field) : nullptr;
  if (member == nullptr) {
    Platform::Log::Error("publisher: " + component.TypeName() + " has no field " + field);
    return nullptr;
  }
  return member->get(info->cast(&component), Platform::ValueContext{&engine, {}});
}

}  // namespace QXTOOL
