#pragma once

#include <filesystem>
#include <string>

#include "app/ReplayRecorder.h"

namespace GlamDash {

// Plays a recording back through the automation interface, on a fresh data
// folder and the recorded seed, and compares what the session ends with:
// the bus events and the saved progress. Empty when they agree, else what
// differs (the first difference) or why it could not be played.
std::string ReplayRecording(const ReplayRecorder::Recording& recording);

}  // namespace GlamDash
