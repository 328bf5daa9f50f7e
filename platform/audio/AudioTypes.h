#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// Names the audio components to the registry.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace Platform
