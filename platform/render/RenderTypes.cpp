/*
 * Makes the mesh and particle components known to the given type registry, one call per class.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"

namespace Platform {

void RegisterRenderTypes(TypeRegistry& registry) {
  registry.RegisterComponent<Renderer>("Renderer");
  registry.RegisterComponent<ParticleEffect>("ParticleEffect");
}

}  // namespace Platform
