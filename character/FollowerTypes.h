#pragma once

#include "platform/reflection/TypeRegistry.h"

// The boys, the magnet, the skin components and the two small scene props.
void RegisterFollowerAndSkinTypes(Platform::TypeRegistry& registry);
