// The frame's fixed stages, registered once when an engine is made. The
// order is the frame: input is read before anything moves, physics moves
// the volumes before components look at them, tweens and animation run
// after the components that start them, cameras follow what moved, the
// layout settles what the cameras and the game changed, and the backend is
// shown the result.

#include "platform/Backend.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraSystem.h"
#include "platform/haptics/Vibration.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/publisher/AdService.h"
#include "platform/render/RenderFrameBuilder.h"
#include "platform/scene/Engine.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void Engine::RegisterStages() {
  auto& input = Install(std::make_unique<InputSystem>());
  auto& audio = Install(std::make_unique<AudioSystem>(*this));
  auto& physics = Install(std::make_unique<PhysicsSystem>(*this));
  auto& tweens = Install(std::make_unique<TweenSystem>(*this));
  auto& animation = Install(std::make_unique<AnimationSystem>(*this));
  auto& cameras = Install(std::make_unique<CameraSystem>(*this));
  auto& ui = Install(std::make_unique<UiSystem>());
  Install(std::make_unique<Vibration>(*backend));

  stages.push_back({"input", [this, &input, &audio] {
                      input.Step(*this);
                      audio.Step(*this);
                      // The ad SDK's answers come in with the machine's input.
                      if (AdService* ads = FindMade<AdService>()) ads->Update(*this);
                    }});
  stages.push_back({"physics", [this, &physics] { physics.Step(*this); }});
  stages.push_back({"components", [this] { RunComponents(); }});
  stages.push_back({"tweens", [this, &tweens] { tweens.Step(*this); }});
  stages.push_back({"animation", [this, &animation] { animation.Step(*this); }});
  stages.push_back({"cameras", [this, &cameras] { cameras.Step(*this); }});
  stages.push_back({"ui layout", [this, &ui] { ui.Step(*this); }});
  stages.push_back({"present", [this] { Present(); }});
}

std::vector<std::string> Engine::StageNames() const {
  std::vector<std::string> names;
  for (const Stage& stage : stages) names.push_back(stage.name);
  return names;
}

void Engine::RunComponents() {
  RunFirstFrames();
  RunFrames();
  ResumeSequences(false);
}

void Engine::Present() {
  // A backend that draws nothing costs nothing here.
  if (!backend->WantsFrames()) return;
  RenderFrameBuilder::Build(*this, renderFrame);
  backend->Present(renderFrame);
}

}  // namespace Platform
