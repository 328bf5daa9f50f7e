/*
 * Registers the AudioSource component type with the given registry, under its class name.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"

namespace Platform {

void RegisterAudioTypes(TypeRegistry& registry) { registry.RegisterComponent<AudioSource>("AudioSource"); }

}  // namespace Platform
