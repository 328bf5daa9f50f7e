/*
 * Turns references between live objects and JSON, and words the errors for refused values. A read
 * goes from JSON to a path and an optional index, then from the path to a SceneObject through
 * ValueContext::Resolve, and for components on to a pick callback. The readers return an error
 * text that is empty on success.
 */
#include "platform/reflection/ValueTraits.h"

#include "platform/scene/Engine.h"

namespace Platform {

// A custom resolver wins over the context's engine, and that over the current engine. With none of
// them the answer is null, which the readers report as a missing object.
SceneObject* ValueContext::Resolve(const std::string& path) const {
  if (resolvePath) return resolvePath(path);
  Engine* target = engine != nullptr ? engine : Engine::Current();
  return target != nullptr ? target->FindByPath(path) : nullptr;
}

// Containers are described by their size: dumping one recurses as deep as it
// nests, and its text could be any length.
std::string DescribeJson(const Json& value) {
  if (value.is_array()) return "array of " + std::to_string(value.size());
  if (value.is_object()) return "object of " + std::to_string(value.size()) + " keys";
  // Invalid UTF-8 is replaced, because the default handler would throw while an error is being
  // worded.
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return std::string(value.type_name()) + " " + text;
}

Json ObjectRefToJson(const SceneObject* object) {
  if (object == nullptr) return nullptr;
  return Json{{"path", object->Path()}, {"type", "SceneObject"}};
}

Json ComponentRefToJson(const Component* component) {
  if (component == nullptr) return nullptr;
  return Json{{"path", component->Object().Path()}, {"type", component->TypeName()}};
}

namespace {

// Leaves index alone unless the object form carries one, so the caller's preset 0 stands for the
// first match.
std::string ReadPath(const Json& value, std::string& path, int& index) {
  if (value.is_string()) {
    path = value.get<std::string>();
    return {};
  }
  if (!value.is_object() || !value.contains("path") || !value["path"].is_string()) {
    return "expected a reference {\"path\": ...} or null, got " + DescribeJson(value);
  }
  path = value["path"].get<std::string>();
  if (value.contains("index")) {
    if (!value["index"].is_number_integer()) return "reference index must be an integer";
    index = value["index"].get<int>();
  }
  return {};
}

}  // namespace

std::string ReadObjectRef(const Json& value, const ValueContext& context, SceneObject*& out) {
  out = nullptr;
  if (value.is_null()) return {};
  std::string path;
  int index = 0;
  if (auto error = ReadPath(value, path, index); !error.empty()) return error;
  out = context.Resolve(path);
  if (out == nullptr) return "no object at path \"" + path + "\"";
  return {};
}

std::string ReadComponentRef(const Json& value, const ValueContext& context,
                             const std::function<Component*(SceneObject&, int index)>& pick, Component*& out) {
  // Cleared before anything can fail, so an error leaves null here. JSON null is a valid empty
  // reference, not an error.
  out = nullptr;
  if (value.is_null()) return {};
  std::string path;
  int index = 0;
  if (auto error = ReadPath(value, path, index); !error.empty()) return error;
  SceneObject* object = context.Resolve(path);
  if (object == nullptr) return "no object at path \"" + path + "\"";
  // Through its handle, so a template built when first needed has its components.
  object = object->GetEngine().ResolveObject(object->Id());
  out = pick(*object, index);
  if (out == nullptr) return "no component of the expected type on \"" + path + "\"";
  return {};
}

HandleId IdOf(const Component* component) { return component != nullptr ? component->Id() : HandleId{}; }

// index counts matching components only: on an object holding A, B, A, a filter for A with index 1
// gives the third component. A negative index, or one past the last match, gives null.
Component* PickComponentOfType(SceneObject& object, int index, const std::function<bool(Component*)>& isType) {
  int seen = 0;
  for (const auto& component : object.Components()) {
    if (!isType(component.get())) continue;
    if (seen == index) return component.get();
    ++seen;
  }
  return nullptr;
}

}  // namespace Platform
