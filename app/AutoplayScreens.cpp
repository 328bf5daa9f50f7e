/*
 * Finds a screen's controller component by class name, reads one of its fields as an object path,
 * and presses or inspects the object at that path. A caller gets a path from PathOf and hands it
 * to Click or Shown. Both accept the empty path that PathOf returns on failure and answer false,
 * so the steps chain without checks between them.
 */
#include "app/AutoplayScreens.h"

namespace GlamDash {

// Sets info even when no instance exists, and to null when the class name is not registered. The
// cache is keyed by class name and holds a handle, so a destroyed component is noticed instead of
// leaving a dangling pointer.
Platform::Component* AutoplayScreens::FirstOf(const std::string& className, const Platform::ClassInfo*& info) const {
  info = engine.Types().Find(className);
  if (info == nullptr) return nullptr;
  Found& found = firstOf[className];
  // The screens' controllers are one of a kind: the one found is kept while
  // it lives; none found is asked again once the hierarchy changed.
  Platform::Component* kept = engine.ResolveComponent(found.component);
  if (kept != nullptr && !kept->Object().IsDestroying()) return kept;
  // Only a remembered miss is trusted here, and only while the hierarchy version stands still. A
  // handle that no longer resolves goes on to a new search.
  if (kept == nullptr && found.component.IsNull() && found.version == engine.HierarchyVersion()) return nullptr;
  std::vector<Platform::Component*> all = resolver.InstancesOf(*info, false);
  found.version = engine.HierarchyVersion();
  found.component = all.empty() ? Platform::HandleId{} : all.front()->Id();
  return all.empty() ? nullptr : all.front();
}

bool AutoplayScreens::Present() const {
  const Platform::ClassInfo* controller = nullptr;
  return FirstOf(kController, controller) != nullptr;
}

std::string AutoplayScreens::PathOf(const std::string& component, const std::string& field) const {
  const Platform::ClassInfo* info = nullptr;
  Platform::Component* found = FirstOf(component, info);
  if (found == nullptr) return {};
  // As the automation's {"component": ...} target resolves.
  Platform::Automation::Target target;
  target.kind = Platform::Automation::Target::Kind::Component;
  target.engine = &engine;
  target.component = found;
  target.object = &found->Object();
  target.info = info;
  // Field access needs the pointer to the registered class itself, which cast derives from the
  // base component pointer.
  target.self = info->cast(found);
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
