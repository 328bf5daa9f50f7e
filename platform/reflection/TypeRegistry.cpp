/*
 * Stores class descriptions and answers lookups by name, by type and by live component. byName
 * owns each ClassInfo, while byType and byTypeAddress only point into it. Registration goes
 * through Add, and the header's templates then fill the entry it returns.
 */
#include "platform/reflection/TypeRegistry.h"

#include "platform/scene/Component.h"

namespace Platform {

const FieldInfo* ClassInfo::FindField(const std::string& fieldName) const {
  for (const FieldInfo& field : fields) {
    if (field.name == fieldName) return &field;
  }
  return nullptr;
}

const OpInfo* ClassInfo::FindOp(const std::string& opName) const {
  for (const OpInfo& op : ops) {
    if (op.name == opName) return &op;
  }
  return nullptr;
}

FieldInfo EnabledField(std::function<Component*(void*)> toComponent) {
  FieldInfo field;
  field.name = "enabled";
  field.typeName = "bool";
  field.get = [toComponent](void* self, const ValueContext&) { return Json(toComponent(self)->IsEnabled()); };
  // Parsed into a local first, so a refused value leaves the flag as it was. An empty string
  // reports success.
  field.set = [toComponent](void* self, const Json& j, const ValueContext& c) {
    bool value = false;
    if (auto error = ValueTraits<bool>::FromJson(j, value, c); !error.empty()) return error;
    toComponent(self)->SetEnabled(value);
    return std::string();
  };
  return field;
}

TypeRegistry::TypeRegistry() = default;

ClassInfo& TypeRegistry::Add(std::string name, std::type_index type) {
  auto info = std::make_unique<ClassInfo>();
  info->name = name;
  info->type = type;
  // The ClassInfo lives on the heap, so this reference and the pointer in byType stay valid while
  // later registrations grow the maps.
  ClassInfo& stored = *info;
  byName[name] = std::move(info);
  byType[type] = &stored;
  byTypeAddress.clear();  // it may have answered "not registered"
  return stored;
}

const ClassInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second.get();
}

const ClassInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType.find(type);
  return it == byType.end() ? nullptr : it->second;
}

ClassInfo* TypeRegistry::Edit(std::type_index type) {
  auto it = byType.find(type);
  return it == byType.end() ? nullptr : it->second;
}

const ClassInfo* TypeRegistry::ClassOf(const Component& component) const {
  const std::type_info& type = typeid(component);
  if (auto found = byTypeAddress.find(&type); found != byTypeAddress.end()) return found->second;
  // Only the exact dynamic type is looked up: a component whose own class is not registered gets
  // null, even if a base of it is.
  const ClassInfo* info = Find(std::type_index(type));
  byTypeAddress.emplace(&type, info);
  return info;
}

std::vector<const ClassInfo*> TypeRegistry::All() const {
  std::vector<const ClassInfo*> all;
  for (const auto& [name, info] : byName) all.push_back(info.get());
  return all;
}

}  // namespace Platform
