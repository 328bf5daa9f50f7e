/*
 * Connects the automation interface's touch and key requests to the game's input queue.
 * AddInputDrivers stores the two functions in the probes; each looks up the current engine on
 * every call, so the probes hold no engine pointer that a restart could leave stale.
 */
#include "app/InputAutomation.h"

#include "platform/scene/Engine.h"
#include "platform/input/InputSystem.h"

namespace GlamDash {

namespace {

// Maps by name, so the two enums need not share their numeric values.
Platform::TouchPhase PhaseOf(Platform::Automation::TouchPhase phase) {
  using From = Platform::Automation::TouchPhase;
  using To = Platform::TouchPhase;
  switch (phase) {
    case From::Began:
      return To::Began;
    case From::Moved:
      return To::Moved;
    case From::Stationary:
      return To::Stationary;
    case From::Ended:
      return To::Ended;
    case From::Cancelled:
      return To::Cancelled;
  }
  // Reached only by a value outside the named phases, which is treated as a cancelled touch.
  return To::Cancelled;
}

std::string QueueTouch(const Platform::Automation::TouchRequest& request) {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) return "the game is not running";
  Platform::TouchEvent event{request.finger, PhaseOf(request.phase), {request.x, request.y}};
  return Platform::InputSystem::Of(*engine).QueueTouch(event);
}

std::string QueueKey(const Platform::Automation::KeyRequest& request) {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) return "the game is not running";
  Platform::KeyCode key;
  // An unknown name is reported back and nothing is queued; key is only read after parsing
  // succeeds.
  if (!Platform::InputSystem::ParseKey(request.key, key)) return "unknown key \"" + request.key + "\"";
  return Platform::InputSystem::Of(*engine).QueueKey(key, request.press);
}

}  // namespace

void AddInputDrivers(Platform::Automation::AutomationProbes& probes) {
  probes.touch = QueueTouch;
  probes.key = QueueKey;
}

}  // namespace GlamDash
