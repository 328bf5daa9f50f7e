#pragma once

#include "platform/automation/AutomationProbes.h"

namespace GlamDash {

// Fills the automation interface's touch and key drivers: each accepted
// request is queued on the input of the engine running now and seen by its
// next frame (a drag's press, moves and release by one frame each). A
// request that does not follow from the finger's or key's state (a second
// press, a move of a finger that is not down) is refused with the reason.
void AddInputDrivers(Platform::Automation::AutomationProbes& probes);

}  // namespace GlamDash
