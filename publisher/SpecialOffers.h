#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"

namespace QXTOOL {

// On the special-offers screen the shop opens for a paid offer: while it is
// up the cross-promotion stays closed; where the channel is Oppo it opens
// with the interstitial "restart_game". Leaving it closes the shop.
class SpecialOffers : public Platform::Component {
 public:
  // For the screen's close button: hides the screen.
  void Close();

  static void Reflect(Platform::ClassBuilder<SpecialOffers>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace QXTOOL
