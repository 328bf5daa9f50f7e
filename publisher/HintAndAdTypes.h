#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// The hint panel, the statistics reporter, the ad gateway, the reward
// dispatcher and the rewarded-video button, by their registry names.
void RegisterHintAndAdTypes(Platform::TypeRegistry& registry);

}  // namespace GlamDash
