/*
 * Registers the shell's component classes under their QXTOOL names and gives two of them read-only
 * class-level fields. Those fields are built by StaticReadOnly around plain functions and appended
 * to the class record that RegisterComponent returns.
 */
#include "publisher/ShellTypes.h"

#include "publisher/CdKeyItem.h"
#include "publisher/CdKeyPanel.h"
#include "publisher/ExitPanel.h"
#include "publisher/MultiTap5Button.h"
#include "publisher/SpecialOffers.h"
#include "publisher/SuitBuyPanel.h"
#include "publisher/UIBase.h"
#include "publisher/UIManager.h"
#include "publisher/YuansHTPanel.h"

namespace QXTOOL {

namespace {

// A class-level value read through a function: asked again at every read.
template <class V>
Platform::FieldInfo StaticReadOnly(std::string name, V (*read)()) {
  Platform::FieldInfo field;
  field.name = std::move(name);
  field.typeName = Platform::ValueTraits<V>::TypeName();
  field.readOnly = true;
  // The object pointer is ignored because the value belongs to the class, not to an instance. The
  // function pointer is captured by copy, since the parameter is gone by the time the getter runs.
  field.get = [read](void*, const Platform::ValueContext& c) { return Platform::ValueTraits<V>::ToJson(read(), c); };
  return field;
}

// StaticReadOnly takes V from the function's return type, so this wrapper makes the field a Ref
// instead of a raw pointer.
Platform::Ref<UIManager> InstRef() { return UIManager::Inst(); }

Platform::Ref<YuansHTPanel> InstanceRef() { return YuansHTPanel::Instance(); }

}  // namespace

void RegisterShellTypes(Platform::TypeRegistry& registry) {
  // Held by reference so that the fields land in the returned record and not in a copy. They are
  // pushed before the next class is registered, so nothing here relies on the reference beyond
  // that point.
  Platform::ClassInfo& shell = registry.RegisterComponent<UIManager>("QXTOOL.UIManager");
  shell.fields.push_back(StaticReadOnly("Inst", &InstRef));
  shell.fields.push_back(StaticReadOnly("IsDebug", &UIManager::IsDebug));
  shell.fields.push_back(StaticReadOnly("IsOppo", &UIManager::IsOppo));
  shell.fields.push_back(StaticReadOnly("IsPengCe", &UIManager::IsPengCe));
  shell.fields.push_back(StaticReadOnly("IsEmial", &UIManager::IsEmial));
  registry.RegisterComponent<UIBase>("QXTOOL.UIBase");
  registry.RegisterComponent<MultiTap5Button>("QXTOOL.MultiTap5Button");
  registry.RegisterComponent<ExitPanel>("QXTOOL.ExitPanel");
  registry.RegisterComponent<SuitBuyPanel>("QXTOOL.SuitBuyPanel");
  registry.RegisterComponent<CdKeyPanel>("QXTOOL.CdKeyPanel");
  registry.RegisterComponent<CdKeyItem>("QXTOOL.CdKeyItem");
  registry.RegisterComponent<SpecialOffers>("QXTOOL.SpecialOffers");
  Platform::ClassInfo& slots = registry.RegisterComponent<YuansHTPanel>("QXTOOL.YuansHTPanel");
  slots.fields.push_back(StaticReadOnly("Instance", &InstanceRef));
}

}  // namespace QXTOOL
