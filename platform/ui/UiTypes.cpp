/*
 * Fills a type registry with the user-interface component classes, and with Camera from outside
 * the ui folder. Each is bound to a string literal written by hand, so renaming a class leaves its
 * registered name alone, while editing a string changes the name that lookups have to use.
 */
#include "platform/ui/UiTypes.h"

#include "platform/ui/Button.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace Platform {

void RegisterUiTypes(TypeRegistry& registry) {
  registry.RegisterComponent<Canvas>("Canvas");
  registry.RegisterComponent<CanvasScaler>("CanvasScaler");
  registry.RegisterComponent<RectNode>("RectNode");
  registry.RegisterComponent<Text>("Text");
  registry.RegisterComponent<Image>("Image");
  registry.RegisterComponent<Button>("Button");
  // Registered ahead of VerticalLayoutGroup, whose Reflect inherits this class's fields.
  registry.RegisterComponent<LayoutGroup>("LayoutGroup");
  registry.RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup");
  registry.RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
  registry.RegisterComponent<ContentSizeFitter>("ContentSizeFitter");
  registry.RegisterComponent<ScrollView>("ScrollView");
  registry.RegisterComponent<TextInput>("TextInput");
  registry.RegisterComponent<Slider>("Slider");
  // Not a widget, but a caller of this function gets it registered along with them.
  registry.RegisterComponent<Camera>("Camera");
}

}  // namespace Platform
