/*
 * Reduces typed text to one line within the character limit, stores it and passes it to the label;
 * ending an edit does this again before the handlers run.
 */
#include "platform/ui/TextInput.h"

#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace Platform {

void TextInput::Reflect(ClassBuilder<TextInput>& c) {
  c.Field("text", &TextInput::text)
      .Field("interactable", &TextInput::interactable)
      .Field("characterLimit", &TextInput::characterLimit)
      .Field("textComponent", &TextInput::textComponent)
      .Op("SetText", &TextInput::SetText)
      .Op("EndEdit", &TextInput::EndEdit);
}

void TextInput::SetText(const std::string& typed) {
  std::u32string line;
  for (char32_t c : Utf8::Decode(typed)) {
    if (c != U'\n' && c != U'\r') line.push_back(c);
  }
  // Counting decoded characters keeps the cut from splitting a UTF-8 sequence. The test for a
  // positive limit also keeps a negative one from turning into a huge unsigned size.
  if (characterLimit > 0 && line.size() > static_cast<std::size_t>(characterLimit)) {
    line.resize(static_cast<std::size_t>(characterLimit));
  }
  text = Utf8::Encode(line);
  if (Text* label = textComponent.Get()) label->SetText(text);
}

void TextInput::EndEdit() {
  // The automation and the scene may have written the field directly.
  SetText(text);
  onEndEdit.Invoke(text);
}

}  // namespace Platform
