#pragma once

#include <memory>
#include <string>

#include "platform/scene/AsyncOperation.h"
#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

// The loading screen: loads the game scene in the background, fills the bar
// and the percentage, and lets the scene in once it is ready.
class LoadAsyncScene : public Platform::Component {
 public:
  std::string nextSceneName;
  Platform::Ref<Platform::Text> progress;
  Platform::Ref<Platform::Slider> slider;
  float progressValue = 0;
  std::shared_ptr<Platform::AsyncOperation> async;

  // Shows a reported load progress; true once the scene may activate.
  bool ShowProgress(float loadProgress);

  static void Reflect(Platform::ClassBuilder<LoadAsyncScene>& c);

 protected:
  void OnFirstFrame() override;

 private:
  // The load in the background as scripts read it; null before it starts.
  static Platform::Json AsyncToJson(const LoadAsyncScene& self);
  Platform::Sequence Loading();
};
