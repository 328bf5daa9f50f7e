#include "app/AutoplayScreens.h"

namespace GlamDash {

bool AutoplayScreens::Present() const {
  const Platform::ClassInfo* controller = engine.Types().Find(kController);
  return controller != nullptr && !resolver.InstancesOf(*controller, false).empty();
}

std::string AutoplayScreens::PathOf(const std::string& component, const std::string& field) const {
  Platform::Automation::Target target;
  if (!resolver.Resolve(Platform::Json{{"component", component}}, target).ok) return {};
  Platform::Automation::CommandResult value = members.Get(target, field);
  if (!value.ok || !value.value.is_object() || !value.value["path"].is_string()) return {};
  return value.value["path"].get<std::string>();
}

bool AutoplayScreens::Click(const std::string& path) const {
  if (path.empty()) return false;
  Platform::Automation::Target target;
  if (!resolver.Resolve(Platform::Json{{"path", path}}, target).ok) return false;
  return widgets.Click(target).ok;
}

bool AutoplayScreens::Shown(const std::string& path) const {
  if (path.empty()) return false;
  Platform::Automation::Target target;
  if (!resolver.Resolve(Platform::Json{{"path", path}}, target).ok || target.object == nullptr) return false;
  return target.object->ActiveInHierarchy();
}

}  // namespace GlamDash
