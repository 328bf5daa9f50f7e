/*
 * Holds an ordered list of rules that give a mesh and materials to the objects they fit. Load
 * turns each usable JSON entry into a Rule and appends it, so rules from several files add up in
 * the order loaded. Match walks that order, tests tag, name, component and field, and fills in
 * names whose {field} parts come from the component it found.
 */
#include "platform/render/StandIns.h"

#include "platform/diagnostics/Log.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/ContentLoader.h"
#include "platform/scene/SceneObject.h"

namespace Platform {

namespace {

// A whole float prints without decimals, so 3.0 gives "3" as an integer would, while 2.5 goes
// through dump. Null gives "null".
std::string Text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_float()) {
    double number = value.get<double>();
    if (number == static_cast<double>(static_cast<long long>(number))) return std::to_string(static_cast<long long>(number));
  }
  return value.dump();
}

// The component of the class, its class info and the object cast for its fields.
struct Found {
  const ClassInfo* info = nullptr;
  // Must come from the class's own cast: the getters take an untyped pointer, and the address of a
  // base need not be that of the derived object.
  void* self = nullptr;
};

Found FindComponent(const SceneObject& object, const TypeRegistry& types, const std::string& className) {
  const ClassInfo* wanted = types.Find(className);
  if (wanted == nullptr) return {};
  for (const auto& component : object.Components()) {
    if (wanted->isInstance && wanted->isInstance(component.get())) return {wanted, wanted->cast(component.get())};
  }
  return {};
}

Json FieldValue(const Found& found, const std::string& field) {
  if (found.info == nullptr) return nullptr;
  const FieldInfo* info = found.info->FindField(field);
  if (info == nullptr) return nullptr;
  return info->get(found.self, ValueContext{});
}

std::string Expand(const std::string& pattern, const Found& found) {
  std::string out;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    // A brace with no partner is copied as it stands. With a field "kind" of 3, "Coin_{kind}"
    // becomes "Coin_3".
    std::size_t close = pattern[at] == '{' ? pattern.find('}', at) : std::string::npos;
    if (close == std::string::npos) {
      out += pattern[at];
      continue;
    }
    out += Text(FieldValue(found, pattern.substr(at + 1, close - at - 1)));
    at = close;
  }
  return out;
}

}  // namespace

bool StandIns::Load(const std::filesystem::path& file) {
  Json data;
  std::string error;
  if (!ContentLoader::ReadJson(file, data, error)) {
    Log::Error("stand-ins: " + error);
    return false;
  }
  if (!data.is_object() || !data.contains("standIns") || !data["standIns"].is_array()) {
    Log::Error("stand-ins: " + file.string() + " needs a \"standIns\" list");
    return false;
  }
  // A rule without a usable mesh, or with a field but no component, is logged and skipped, and
  // Load still returns true.
  for (const Json& entry : data["standIns"]) {
    if (!entry.is_object() || !entry.contains("mesh") || !entry["mesh"].is_string()) {
      Log::Error("stand-ins: a rule needs a \"mesh\": " + entry.dump());
      continue;
    }
    Rule rule;
    rule.result.mesh = entry["mesh"].get<std::string>();
    rule.component = entry.value("component", std::string());
    rule.field = entry.value("field", std::string());
    // Without "equals" this is null, which is also what FieldValue gives for a field the class
    // lacks.
    rule.equals = entry.value("equals", Json());
    rule.tag = entry.value("tag", std::string());
    rule.namePrefix = entry.value("namePrefix", std::string());
    if (entry.contains("materials") && entry["materials"].is_array()) {
      for (const Json& material : entry["materials"]) {
        if (material.is_string()) rule.result.materials.push_back(material.get<std::string>());
      }
    }
    if (!rule.field.empty() && rule.component.empty()) {
      Log::Error("stand-ins: rule for \"" + rule.result.mesh + "\" tests a field but names no component");
      continue;
    }
    rules.push_back(std::move(rule));
  }
  return true;
}

bool StandIns::Match(const SceneObject& object, const TypeRegistry& types, StandIn& out) const {
  // The first rule that passes wins, so narrow rules belong before broad ones. Empty conditions
  // are not tested, and a rule with none set fits every object.
  for (const Rule& rule : rules) {
    if (!rule.tag.empty() && object.Tag() != rule.tag) continue;
    // Searching backwards from position 0 can match only at the start of the name.
    if (!rule.namePrefix.empty() && object.Name().rfind(rule.namePrefix, 0) != 0) continue;
    Found found;
    if (!rule.component.empty()) {
      found = FindComponent(object, types, rule.component);
      if (found.info == nullptr) continue;
    }
    if (!rule.field.empty() && FieldValue(found, rule.field) != rule.equals) continue;
    out.mesh = Expand(rule.result.mesh, found);
    out.materials.clear();
    for (const std::string& material : rule.result.materials) out.materials.push_back(Expand(material, found));
    return true;
  }
  return false;
}

}  // namespace Platform
