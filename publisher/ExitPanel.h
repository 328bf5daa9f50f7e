#pragma once

#include <optional>
#include <string>

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Ref.h"
#include "publisher/UIBase.h"

namespace Platform {
class Button;
class TextInput;
}  // namespace Platform

namespace QXTOOL {

// The game's own exit dialog, opened by the back key: quit, continue or
// close. Debug builds also get a level field: typing level n stores n − 1
// as the saved level and quits, so the next start loads that level.
class ExitPanel : public UIBase {
 public:
  Platform::Ref<Platform::Button> ButExit;
  Platform::Ref<Platform::Button> ButContinue;
  Platform::Ref<Platform::Button> ButClose;
  Platform::Ref<Platform::TextInput> InputLevel;

  // A whole number as typed (sign and surrounding blanks allowed); empty
  // when the text is anything else or out of range.
  static std::optional<int> ParseLevel(const std::string& text);

  static void Reflect(Platform::ClassBuilder<ExitPanel>& c);

 protected:
  void OnFirstFrame() override;

 private:
  void Exit();
  void Continue();
  void Close();
  void LevelEntered(const std::string& text);
  void LeaveQuit();
};

}  // namespace QXTOOL
