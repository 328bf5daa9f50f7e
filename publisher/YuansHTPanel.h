#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Ref.h"
#include "publisher/UIBase.h"

namespace Platform {
class Image;
}

namespace QXTOOL {

// The two rectangles the publisher SDK draws native ads into: "Yuans", the
// native ad "load_msg" while an end screen or a publisher panel is up, and
// "Ht", the cross-promotion "mini_video" while the start screen shows and
// nothing covers it. Every screen asks through Instance(); the slots keep no
// state, each call opens or closes its ad at once. Where no SDK draws (the
// desktop) an open slot shows its placeholder picture.
class YuansHTPanel : public UIBase {
 public:
  Platform::Ref<Platform::Image> Yuans;
  Platform::Ref<Platform::Image> Ht;

  // Stored when the panel is created; null while there is none.
  static YuansHTPanel* Instance();
  // Instance()->*method(state), or a log line when there is no panel.
  static void Switch(void (YuansHTPanel::*method)(bool), bool state);

  void SetYuans(bool state);
  // On only while the main menu is up and no screen covers it: the shop,
  // settings, the win and lose screens, the chest room, special offers.
  void SetHT(bool state);

  static void Reflect(Platform::ClassBuilder<YuansHTPanel>& c);

 protected:
  void OnCreate() override;

 private:
  bool CrossPromotionAllowed();
  void Tint(Platform::Image* slot, bool shown);

  inline static Platform::Ref<YuansHTPanel> instance;
};

}  // namespace QXTOOL
