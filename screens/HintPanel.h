#pragma once

#include <string>

#include "core/MonoSingleton.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {
class ContentSizeFitter;
class Text;
}  // namespace Platform

// Short messages to the player ("广告准备中", "爱心不足", ...) in a box in the
// middle of the screen, above every other canvas: the box pops in from half
// size, stays, shrinks back and hides, 1.5 s in all, on real time so it
// works while the game is paused. Any part of the game calls
//   if (HintPanel* hints = HintPanel::Instance()) hints->Show("爱心不足");
// The panel builds its user interface on the first message and keeps it
// across scene loads.
class HintPanel : public MonoSingleton<HintPanel> {
 public:
  Platform::ObjectRef ImageBox;
  Platform::Ref<Platform::Text> text;
  Platform::Ref<Platform::ContentSizeFitter> ImageTer;
  Platform::Ref<Platform::ContentSizeFitter> TextTer;

  // Replaces any message still on screen and starts its pop again.
  void Show(const std::string& s);

  static void Reflect(Platform::ClassBuilder<HintPanel>& c);

 private:
  void BuildUi();
  void Pop(Platform::SceneObject& box);
  void FitTo(const std::string& s);
};
