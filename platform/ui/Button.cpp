/*
 * Connects clicks to component operations named in scene data. FromJson checks a binding's type,
 * operation and target against the type registry, then keeps a handle and the names. Run looks all
 * of them up again at each click, because the target may have gone since. Button::Click runs the
 * scene's bindings before the handlers in onClick, and Remap redirects the handles when objects
 * are cloned.
 */
#include "platform/ui/Button.h"

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

namespace Platform {

namespace {

// The context's engine wins over the current one. With no engine at all the answer is null, which
// the callers here report just like an unregistered name.
const ClassInfo* ClassNamed(const std::string& name, const ValueContext& c) {
  Engine* engine = c.engine != nullptr ? c.engine : Engine::Current();
  return engine != nullptr ? engine->Types().Find(name) : nullptr;
}

}  // namespace

void ClickBinding::Run() const {
  Component* component = ResolveComponent(target);
  if (component == nullptr) {
    Log::Error("click binding " + type + "." + op + ": its target is gone");
    return;
  }
  ValueContext context{&component->GetEngine(), {}};
  const ClassInfo* info = ClassNamed(type, context);
  const OpInfo* operation = info != nullptr ? info->FindOp(op) : nullptr;
  if (operation == nullptr) {
    Log::Error("click binding on " + component->Object().Path() + ": " + type + " has no operation \"" + op + "\"");
    return;
  }
  OpResult result = operation->invoke(info->cast(component), args, context);
  if (!result.ok)
    Log::Error("click binding " + type + "." + op + " on " + component->Object().Path() + ": " + result.error);
}

Json ValueTraits<ClickBinding>::ToJson(const ClickBinding& binding, const ValueContext&) {
  Json target = ComponentRefToJson(ResolveComponent(binding.target));
  // A null reference gets no type and is written as a null target. FromJson turns such a binding
  // down, since it needs an object there.
  if (!target.is_null()) target["type"] = binding.type;
  return Json{{"target", target}, {"op", binding.op}, {"args", binding.args}};
}

std::string ValueTraits<ClickBinding>::FromJson(const Json& j, ClickBinding& out, const ValueContext& c) {
  if (!j.is_object()) return "expected a click binding {\"target\", \"op\", \"args\"}, got " + DescribeJson(j);
  for (const auto& [key, value] : j.items()) {
    // Unknown keys are refused, so a misspelt "arg" is an error and not a call with an empty list.
    if (key != "target" && key != "op" && key != "args") return "unknown click binding field \"" + key + "\"";
  }
  if (!j.contains("op") || !j["op"].is_string()) return "a click binding needs an \"op\" name";
  const Json& target = j.contains("target") ? j["target"] : Json();
  if (!target.is_object() || !target.contains("type") || !target["type"].is_string()) {
    return "a click binding needs a \"target\" {\"path\", \"type\"}";
  }
  std::string type = target["type"].get<std::string>();
  const ClassInfo* info = ClassNamed(type, c);
  if (info == nullptr || !info->isComponent) return "click binding: unknown component type \"" + type + "\"";
  std::string op = j["op"].get<std::string>();
  if (info->FindOp(op) == nullptr) return "click binding: " + type + " has no operation \"" + op + "\"";
  Json args = j.contains("args") ? j["args"] : Json::array();
  if (!args.is_array()) return "click binding: \"args\" must be a list";
  auto pick = [info](SceneObject& object, int index) {
    return PickComponentOfType(object, index, [info](Component* each) { return info->isInstance(each); });
  };
  Component* component = nullptr;
  if (auto error = ReadComponentRef(target, c, pick, component); !error.empty()) return "click binding: " + error;
  // Written only after every check has passed: on an error the caller's binding is unchanged.
  out = {IdOf(component), type, op, args};
  return {};
}

void ValueTraits<ClickBinding>::Remap(ClickBinding& binding, const CloneMap& map) {
  // A target outside the map keeps its handle, so the cloned button still calls the same component
  // as the first.
  if (auto it = map.find(binding.target); it != map.end()) binding.target = it->second;
}

void Button::Reflect(ClassBuilder<Button>& c) {
  // The scene's "onClick" field is clickBindings, not the onClick member, which holds the handlers
  // added by code.
  c.Field("interactable", &Button::interactable).Field("onClick", &Button::clickBindings).Op("Click", &Button::Click);
}

void Button::Click() {
  if (!IsActiveAndEnabled() || !interactable) {
    Log::Info("click on " + Object().Path() + " ignored: the button is " +
              (!IsActiveAndEnabled() ? "hidden or disabled" : "not interactable"));
    return;
  }
  // Runs over a copy, because an operation may change clickBindings and that would invalidate the
  // loop. Such a change counts from the next click.
  for (const ClickBinding& binding : std::vector<ClickBinding>(clickBindings)) binding.Run();
  onClick.Invoke();
}

}  // namespace Platform
