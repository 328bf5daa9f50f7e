#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/Vec2.h"

namespace Platform {

class RectNode;

// A surface of user interface drawn over the screen. Canvases are drawn in
// increasing sorting order (equal orders in the order they were shown), each
// above the 3D scene. A canvas inside another canvas is part of that one.
class Canvas final : public Component {
 public:
  int sortingOrder = 0;

  // Lays out every canvas now instead of at the end of the frame.
  static void ForceUpdateCanvases();

  // Not inside another canvas: placed over the whole screen.
  bool IsRootCanvas() const;
  // Reference units to screen pixels, from the canvas scaler (1 without one).
  float ScaleFactor() const;
  // The same for a given screen size.
  float ScaleFactorFor(const Vec2& screenSize) const;
  // Covers the screen: size is the screen in reference units, scaled to pixels.
  void PlaceOnScreen(const Vec2& screenSize);

  static void Reflect(ClassBuilder<Canvas>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Its own rectangle, placed every frame: kept rather than searched for.
  HandleId placedRect;
  RectNode& OwnRect();
  // Its scaler (null without one), asked every frame: looked for again only
  // when components came or went.
  mutable HandleId scaler;
  mutable std::uint64_t scalerHierarchy = ~std::uint64_t{0};
};

}  // namespace Platform
