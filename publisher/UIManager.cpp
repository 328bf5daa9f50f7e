#include "publisher/UIManager.h"

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/publisher/PublisherBridge.h"

namespace QXTOOL {

namespace {

Platform::PublisherBridge* Bridge(const char* asking) {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) {
    Platform::Log::Error(std::string("UIManager: no running engine to ask ") + asking + "; answering none");
    return nullptr;
  }
  return &Platform::PublisherBridge::Of(*engine);
}

bool AskActivity(const char* method) {
  Platform::PublisherBridge* bridge = Bridge(method);
  return bridge != nullptr && bridge->CallBoolMethod(method);
}

std::string ConfigValue(Platform::PublisherBridge& bridge, const char* key) {
  return bridge.GetConfigValue(key).value_or("");
}

}  // namespace

bool UIManager::IsDebug() { return AskActivity("IsDebug"); }

bool UIManager::IsOppo() { return AskActivity("IsOppo"); }

bool UIManager::IsPengCe() { return AskActivity("IsPengCe"); }

std::string UIManager::IsEmial() {
  Platform::PublisherBridge* bridge = Bridge("the contact line");
  if (bridge == nullptr) return {};
  if (bridge->CallBoolMethod("GetEmailVivo")) return "反馈邮箱:" + ConfigValue(*bridge, "Email");
  if (bridge->CallBoolMethod("GetEmailOppo")) return "客服QQ:" + ConfigValue(*bridge, "QQ");
  return {};
}

}  // namespace QXTOOL
