#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"

namespace QXTOOL {

// The base of every publisher panel. A panel is shown by setting its scale
// to 1 and hidden by setting it to 0; it stays active in both states, so
// the shell finds it when it registers the panels at start-up. Showing one
// pauses the game (the global time scale) and moves the native-ad slots out
// of the way; hiding the last counted one resumes the game.
class UIBase : public Platform::Component {
 public:
  virtual void Show();
  virtual void Hide();

  // Shown: its scale is not zero.
  bool IsShown() const;

  static void Reflect(Platform::ClassBuilder<UIBase>& c);

 protected:
  // The code and suit panels carry no native ad of their own.
  virtual bool WantsNativeAd() const { return true; }
};

}  // namespace QXTOOL
