/*
 * Connects the game to the publisher's panels and services. OnCreate files the panels below this
 * object by their dynamic type, and the forms of Show and Hide lead to a lookup in that map.
 * GetIsHut walks the same map to tell UIBase::Hide whether the game must stay paused. OnFrame
 * polls the keys; the back key can set the quit flag and show the exit panel, which clears the
 * flag when it is dismissed. The static switches need a running engine but no shell.
 */
#include "publisher/UIManager.h"

#include <vector>

#include "core/BusSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/publisher/AdService.h"
#include "platform/publisher/PublisherBridge.h"
#include "platform/publisher/ShellServices.h"
#include "platform/scene/Engine.h"
#include "publisher/CdKeyPanel.h"
#include "publisher/ExitPanel.h"
#include "publisher/NamedPeers.h"
#include "publisher/UIBase.h"
#include "publisher/YuansHTPanel.h"

namespace QXTOOL {

namespace {

// Serves the static switches, which have no component to get an engine from. The result is null
// when no engine is running, so callers must test it.
Platform::PublisherBridge* Bridge(const char* asking) {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) {
    Platform::Log::Error(std::string("UIManager: no running engine to ask ") + asking + "; answering none");
    return nullptr;
  }
  return &Platform::PublisherBridge::Of(*engine);
}

// False means either that the platform said no or that there was no engine to ask.
bool AskActivity(const char* method) {
  Platform::PublisherBridge* bridge = Bridge(method);
  return bridge != nullptr && bridge->CallBoolMethod(method);
}

std::string ConfigValue(Platform::PublisherBridge& bridge, const char* key) {
  return bridge.GetConfigValue(key).value_or("");
}

// Panels that never hold the game paused for the others.
bool Uncounted(std::type_index type) {
  // Compares exact types, not base classes: a panel derived from one of these three would count as
  // holding the pause.
  return type == typeid(ExitPanel) || type == typeid(YuansHTPanel) || type == typeid(CdKeyPanel);
}

}  // namespace

bool UIManager::IsDebug() { return AskActivity("IsDebug"); }

bool UIManager::IsOppo() { return AskActivity("IsOppo"); }

bool UIManager::IsPengCe() { return AskActivity("IsPengCe"); }

std::string UIManager::IsEmial() {
  Platform::PublisherBridge* bridge = Bridge("the contact line");
  if (bridge == nullptr) return {};
  // The first question wins if both would be answered yes. A missing config value leaves the bare
  // prefix rather than an empty line.
  if (bridge->CallBoolMethod("GetEmailVivo")) return "反馈邮箱:" + ConfigValue(*bridge, "Email");
  if (bridge->CallBoolMethod("GetEmailOppo")) return "客服QQ:" + ConfigValue(*bridge, "QQ");
  return {};
}

UIManager* UIManager::Inst() { return inst.Get(); }

void UIManager::Reflect(Platform::ClassBuilder<UIManager>& c) {
  c.Property<std::vector<Platform::Ref<UIBase>>>("DicUIPanel",
                                                 [](UIManager& self) {
                                                   std::vector<Platform::Ref<UIBase>> panels;
                                                   for (const auto& [type, panel] : self.DicUIPanel)
                                                     panels.push_back(panel);
                                                   return panels;
                                                 })
      .Field("_isQuit", &UIManager::_isQuit)
      .Property<bool>(
          "IsQuit", [](UIManager& self) { return self.IsQuit(); },
          [](UIManager& self, bool value) { self.SetIsQuit(value); })
      .Op("Show", &UIManager::ShowByName)
      .Op("Hide", &UIManager::HideByName)
      .Op("GetIsHut", &UIManager::GetIsHut)
      .Op("ButUserAgreement", &UIManager::ButUserAgreement)
      .Op("ButPrivacyPolicy", &UIManager::ButPrivacyPolicy);
}

void UIManager::OnCreate() {
  // The map is filled before inst is set, so code that reaches the shell through Inst does not
  // find it without its panels.
  RegisterPanels();
  inst = this;
}

void UIManager::RegisterPanels() {
  std::vector<UIBase*> panels = Object().GetComponentsInChildren<UIBase>();
  Platform::Log::Info("uiBase:" + std::to_string(panels.size()));
  for (UIBase* panel : panels) {
    // Dereferencing matters: UIBase is polymorphic, so this yields the panel's dynamic type,
    // whereas typeid(panel) would give the same pointer type for every entry.
    std::type_index type = typeid(*panel);
    auto registered = DicUIPanel.find(type);
    if (registered != DicUIPanel.end()) {
      // A second panel of a type could never be shown: keep the first.
      if (!(registered->second == Platform::Ref<UIBase>(panel))) {
        // Reached only for a different object; meeting the registered panel again passes silently.
        Platform::Log::Warning("UIManager: " + panel->Object().Path() + " is a second " + panel->TypeName() +
                               "; only " + (registered->second ? registered->second->Object().Path() : "the first") +
                               " is shown by type");
      }
      continue;
    }
    Platform::Log::Info("添加");
    DicUIPanel.emplace(type, panel);
  }
}

void UIManager::OnFirstFrame() {
  Platform::AdService::Of(GetEngine()).Open("banner");
  // The screen is looked up by name, so an unregistered ChestsPanel counts as not present and the
  // slot is switched on.
  if (!NamedPeers::IsPresent(GetEngine(), "ChestsPanel")) YuansHTPanel::Switch(&YuansHTPanel::SetHT, true);
}

// typeid of a reference gives the dynamic type, so a UIBase reference to an ExitPanel finds the
// ExitPanel entry.
void UIManager::Show(const UIBase& t) { Show(typeid(t)); }

void UIManager::Hide(const UIBase& t) { Hide(typeid(t)); }

void UIManager::Show(std::type_index type) {
  auto registered = DicUIPanel.find(type);
  // An entry can exist while its reference is empty, so both are tested before the call.
  if (registered == DicUIPanel.end() || !registered->second) {
    Platform::Log::Info(std::string("UIManager: no registered panel of type ") + type.name() + " to show");
    return;
  }
  registered->second->Show();
}

void UIManager::Hide(std::type_index type) {
  auto registered = DicUIPanel.find(type);
  if (registered == DicUIPanel.end() || !registered->second) {
    Platform::Log::Info(std::string("UIManager: no registered panel of type ") + type.name() + " to hide");
    return;
  }
  registered->second->Hide();
}

// Sets out only on success, so callers must test the result. The name has to be spelled as
// registered, such as "QXTOOL.ExitPanel", because no prefix is tried here. A component that is not
// a panel passes this check and is then ignored by the map lookup.
bool UIManager::TypeNamed(const std::string& className, std::type_index& out) const {
  const Platform::ClassInfo* info = GetEngine().Types().Find(className);
  if (info == nullptr || !info->isComponent) {
    Platform::Log::Error("UIManager: \"" + className + "\" is not a component class");
    return false;
  }
  out = info->type;
  return true;
}

void UIManager::ShowByName(const std::string& className) {
  // type_index has no default constructor, so it needs some initial value; this one is not used as
  // a key, because Show runs only after TypeNamed has replaced it.
  std::type_index type = typeid(void);
  if (TypeNamed(className, type)) Show(type);
}

void UIManager::HideByName(const std::string& className) {
  std::type_index type = typeid(void);
  if (TypeNamed(className, type)) Hide(type);
}

// With two counted panels up, hiding the first still gives true and the game stays paused; hiding
// the second gives false and UIBase::Hide resumes it. An open exit panel does not change either
// answer.
bool UIManager::GetIsHut() const {
  for (const auto& [type, panel] : DicUIPanel) {
    if (Uncounted(type)) continue;
    if (UIBase* shown = panel.Get(); shown != nullptr && shown->IsShown()) return true;
  }
  return false;
}

void UIManager::ButUserAgreement() {
  Platform::ShellServices::Of(GetEngine()).OpenUserAgreement();
  Platform::Log::Info("用户协议");
}

void UIManager::ButPrivacyPolicy() {
  Platform::ShellServices::Of(GetEngine()).OpenPrivacyPolicy();
  Platform::Log::Info("隐私政策");
}

void UIManager::OnFrame() {
  Platform::InputSystem& input = Platform::InputSystem::Of(GetEngine());
  using Platform::KeyCode;
  if (input.GetKeyUp(KeyCode::Back)) BackKey();
  // The key is tested first, so the platform is asked about the debug build only when the key is
  // released, not on every frame.
  if (input.GetKeyUp(KeyCode::B) && DeveloperKey("B")) {
    LogAudioPause();
    Platform::AudioSystem::Of(GetEngine()).SetPaused(false);
  }
  if (input.GetKeyUp(KeyCode::N) && DeveloperKey("N")) {
    LogAudioPause();
    Platform::AudioSystem::Of(GetEngine()).SetPaused(true);
  }
  if (input.GetKeyUp(KeyCode::D) && DeveloperKey("D")) {
    Platform::Log::Info("删除数据");
    // This clears the whole store, including the saved level and the suit panel's gift flag, so
    // the next suit offer counts as a first showing again.
    GetEngine().Prefs().DeleteAll();
    GetEngine().Prefs().Save();
  }
  if (input.GetKeyDown(KeyCode::T) && DeveloperKey("T"))
    GlamDash::BusSystem::CallUpdateCurrency(GlamDash::CurrencyType::Key, 3);
}

void UIManager::BackKey() {
  Platform::ShellServices& services = Platform::ShellServices::Of(GetEngine());
  if (services.HasOwnExitDialog()) {
    services.OpenExitDialog();
    return;
  }
  // Without this check, each further press while the exit panel is up would request the exit
  // interstitial again.
  if (_isQuit) return;
  // Saved at this point because ExitPanel::Exit quits without saving the preferences itself.
  GetEngine().Prefs().Save();
  Platform::AdService::Of(GetEngine()).Open("exit_game");
  _isQuit = true;
  Show<ExitPanel>();
}

bool UIManager::DeveloperKey(const char* key) {
  if (IsDebug()) return true;
  Platform::Log::Info(std::string("UIManager: developer key ") + key + " ignored: not a debug build");
  return false;
}

// Called before SetPaused, so the log shows the state that the key is about to replace.
void UIManager::LogAudioPause() {
  bool paused = Platform::AudioSystem::Of(GetEngine()).IsPaused();
  Platform::Log::Info(std::string("<<:") + (paused ? "true" : "false"));
}

}  // namespace QXTOOL
