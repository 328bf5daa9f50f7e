#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// Renderer and ParticleEffect, under the names data files and automation use.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace Platform
