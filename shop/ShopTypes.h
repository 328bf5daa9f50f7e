#pragma once

#include "platform/reflection/TypeRegistry.h"

// The shop's entries, screen marker, tab icons and purchase hooks.
void RegisterShopTypes(Platform::TypeRegistry& registry);
