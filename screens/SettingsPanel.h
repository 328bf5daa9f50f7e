#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Button;
}

// On the settings screen. Its first showing decides, once, whether the
// publisher's more-games button shows and writes the channel's customer
// service contact. While it shows the cross-promotion stays closed.
class SettingsPanel : public Platform::Component {
 public:
  Platform::ObjectRef Emial;
  Platform::Ref<Platform::Button> Gdjc;

  static void Reflect(Platform::ClassBuilder<SettingsPanel>& c);

 protected:
  void OnFirstFrame() override;

 private:
  static void OpenMoreGames();
};
