#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/UiEvent.h"

namespace Platform {

class Text;

// A one-line text field. What is typed is its text (shown by its label, if
// set); ending the edit (enter, focus lost) tells the end-of-edit handlers.
class TextInput : public Component {
 public:
  std::string text;
  bool interactable = true;
  // 0: no limit; counted in characters.
  int characterLimit = 0;
  Ref<Text> textComponent;
  UiEvent<const std::string&> onEndEdit;

  // Drops line breaks and what goes past the limit.
  void SetText(const std::string& typed);
  void EndEdit();

  static void Reflect(ClassBuilder<TextInput>& c);
};

}  // namespace Platform
