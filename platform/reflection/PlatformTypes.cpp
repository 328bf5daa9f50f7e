/*
 * Registers the engine's own component types in one call, by passing the same registry through
 * each subsystem's registration function in turn: UI, audio, physics, animation, camera, input,
 * then rendering.
 */
#include "platform/reflection/PlatformTypes.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/camera/CameraTypes.h"
#include "platform/input/InputTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace Platform {

void RegisterPlatformTypes(TypeRegistry& registry) {
  RegisterUiTypes(registry);
  RegisterAudioTypes(registry);
  RegisterPhysicsTypes(registry);
  RegisterAnimationTypes(registry);
  RegisterCameraTypes(registry);
  RegisterInputTypes(registry);
  RegisterRenderTypes(registry);
}

}  // namespace Platform
