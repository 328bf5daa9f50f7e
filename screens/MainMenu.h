#pragma once

#include <string>

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"

namespace Platform {
class Button;
}

// On the start screen, so it is enabled each time the start screen shows.
// It refreshes the counters, opens the code-exchange panel from its button
// and, on levels 3, 8, 13, ... while the suit video is ready, offers the
// suit once per level number, after the publisher shell is up and the
// chest room has closed.
class MainMenu : public Platform::Component {
 public:
  // "SuitBuyPanel" + level number holds that number once offered there.
  inline static const std::string kSuitOfferedPref = "SuitBuyPanel";

  Platform::Ref<Platform::Button> ButCdKey;
  bool State = false;
  // True while the chest room is open or closing.
  inline static bool Chests = false;

  // The suit offer for a level number.
  Platform::Sequence IsUIManager(int level);

  static void Reflect(Platform::ClassBuilder<MainMenu>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;

 private:
  void StartSuitOffer(int level);
  static void ShowCdKeyPanel();
};
