/*
 * Ties the StickWidget component to its name in the type registry.
 */
#include "platform/input/InputTypes.h"

#include "platform/input/StickWidget.h"

namespace Platform {

void RegisterInputTypes(TypeRegistry& registry) { registry.RegisterComponent<StickWidget>("StickWidget"); }

}  // namespace Platform
