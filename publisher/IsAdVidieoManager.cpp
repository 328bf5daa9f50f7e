/*
 * Polls the publisher's switch from the first frame until a non-blank answer arrives, then sets
 * the flag that the video icons read every frame. A value set through SetIsSwitch while the
 * polling runs is overwritten by that answer.
 */
#include "publisher/IsAdVidieoManager.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/publisher/PublisherBridge.h"

namespace {

// True for an empty string too, since all_of holds on an empty range. The unsigned char parameter
// keeps isspace defined for bytes above 127.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

IsAdVidieoManager* IsAdVidieoManager::Instance() { return instance.Get(); }

void IsAdVidieoManager::Reflect(Platform::ClassBuilder<IsAdVidieoManager>& c) {
  c.Field("isSwitch", &IsAdVidieoManager::isSwitch)
      .Property<bool>(
          "IsSwitch", [](IsAdVidieoManager& self) { return self.IsSwitch(); },
          [](IsAdVidieoManager& self, bool value) { self.SetIsSwitch(value); });
}

void IsAdVidieoManager::OnCreate() {
  instance = this;
  GetEngine().MarkSurvivesSceneChange(&Object());
}

void IsAdVidieoManager::OnFirstFrame() { StartSequence(ReadSwitch()); }

Platform::Sequence IsAdVidieoManager::ReadSwitch() {
  Platform::Log::Info("拉取视频图标数据");
  for (;;) {
    std::string value = Platform::PublisherBridge::Of(GetEngine()).GetCustomSwitch("vlogo").value_or("");
    Platform::Log::Info("是否展示视频图标result：" + value);
    if (!IsBlank(value)) {
      // The match is exact: "1" shows the icons, while another non-blank answer such as "0" hides
      // them and ends the polling as well.
      isSwitch = value == "1";
      Platform::Log::Info(std::string("是否展示视频图标：") + (isSwitch ? "true" : "false"));
      co_return;
    }
    co_await Platform::WaitSeconds(kRetrySeconds);
  }
}
