/*
 * Turns queued touch and key events into a steady picture of each frame. Backend events and
 * directly queued ones pass the same checks, which compare an event with the state its finger or
 * key will have once everything already queued has been applied. Step then polls the backend, ages
 * the touches and applies at most one event per finger and key, leaving the rest in order for
 * later frames. Because events are checked on entry, the apply stage can rely on their sequence.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Backend.h"
#include "platform/diagnostics/Log.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

namespace {

// Indexed by the numeric value of KeyCode, so the order and count must match that enum.
constexpr std::array<const char*, 5> kKeyNames{"Back", "B", "N", "D", "T"};

bool IsDown(TouchPhase phase) { return phase != TouchPhase::Ended && phase != TouchPhase::Cancelled; }

}  // namespace

InputSystem& InputSystem::Of(Engine& engine) {
  return engine.Get<InputSystem>();
}

// Matches the exact spelling, case included; out is left untouched when no name fits.
bool InputSystem::ParseKey(std::string_view name, KeyCode& out) {
  for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
    if (name == kKeyNames[i]) {
      out = static_cast<KeyCode>(i);
      return true;
    }
  }
  return false;
}

const char* InputSystem::KeyName(KeyCode key) { return kKeyNames[Index(key)]; }

// Indexes shift when an ended touch is dropped, so follow a finger across frames by its fingerId.
Touch InputSystem::GetTouch(int index) const {
  if (index < 0 || index >= TouchCount()) {
    Log::Error("input: no touch " + std::to_string(index) + " (" + std::to_string(TouchCount()) + " down)");
    return Touch{0, {}, {}, TouchPhase::Ended};
  }
  return touches[static_cast<std::size_t>(index)];
}

std::optional<Touch> InputSystem::FirstTouch() const {
  if (touches.empty()) return std::nullopt;
  return touches.front();
}

// ---------------------------------------------------------------- queueing

std::string InputSystem::Refuse(std::string reason) {
  Log::Warning("input: " + reason);
  return reason;
}

// Starts from the current touch and replays the waiting events, so the last one decides. A finger
// whose touch is Ended this frame is still listed but counts as up, which lets its next Began be
// queued straight away.
bool InputSystem::FingerDownAfterQueue(int fingerId) const {
  bool isDown = false;
  for (const Touch& touch : touches) {
    if (touch.fingerId == fingerId) isDown = IsDown(touch.phase);
  }
  for (const TouchEvent& event : queuedTouches) {
    if (event.fingerId == fingerId) isDown = IsDown(event.phase);
  }
  return isDown;
}

bool InputSystem::KeyDownAfterQueue(KeyCode key) const {
  bool isDown = down[Index(key)];
  for (const KeyEvent& event : queuedKeys) {
    if (event.key == key) isDown = event.press;
  }
  return isDown;
}

std::string InputSystem::QueueTouch(const TouchEvent& event) {
  std::string finger = "finger " + std::to_string(event.fingerId);
  if (event.fingerId < 0) return Refuse(finger + ": finger ids are 0 or more");
  // A NaN or infinite position would carry over into the delta of this event and of the next one.
  if (!std::isfinite(event.position.x) || !std::isfinite(event.position.y)) {
    return Refuse(finger + ": the position must be finite");
  }
  if (queuedTouches.size() >= kMaxQueued) return Refuse("too many touch events wait for a frame");
  // With Began already waiting for finger 0, a second Began is refused while Moved or Ended is
  // accepted, even though no frame has shown the finger yet.
  bool isDown = FingerDownAfterQueue(event.fingerId);
  if (event.phase == TouchPhase::Began && isDown) return Refuse(finger + " is already down");
  if (event.phase != TouchPhase::Began && !isDown) return Refuse(finger + " is not down");
  queuedTouches.push_back(event);
  // An empty string means the event was accepted.
  return {};
}

std::string InputSystem::QueueKey(KeyCode key, bool press) {
  std::string name = std::string("key ") + KeyName(key);
  if (queuedKeys.size() >= kMaxQueued) return Refuse("too many key events wait for a frame");
  bool isDown = KeyDownAfterQueue(key);
  if (press && isDown) return Refuse(name + " is already pressed");
  if (!press && !isDown) return Refuse(name + " is not pressed");
  queuedKeys.push_back({key, press});
  return {};
}

// ---------------------------------------------------------------- frames

void InputSystem::Step(Engine& engine) {
  // Polling comes first so that fresh backend events can take effect in this same frame.
  TakeFromBackend(engine);
  ApplyTouches();
  ApplyKeys();
}

void InputSystem::TakeFromBackend(Engine& engine) {
  // Clearing keeps the vectors' storage for the next poll.
  polled.Clear();
  engine.GetBackend().PollInput(polled);
  // Checked as a script's would be: a backend that loses a release is told in the log.
  for (const TouchEvent& event : polled.touches) QueueTouch(event);
  for (const KeyEvent& event : polled.keys) QueueKey(event.key, event.press);
  if (polled.screenSize.x > 0 && polled.screenSize.y > 0) UiSystem::Of(engine).SetScreenSize(polled.screenSize);
  if (polled.quitRequested) engine.RequestQuit();
}

void InputSystem::ApplyTouches() {
  // Ended touches stay for the one frame that reports them and are dropped here. This must come
  // before new events are applied, or a finger going down again would have two entries and later
  // moves would find the old one.
  std::erase_if(touches, [](const Touch& touch) { return !IsDown(touch.phase); });
  for (Touch& touch : touches) {
    // Assumes nothing happened; an event applied below overrides it.
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = {};
  }
  fingersDone.clear();
  for (auto it = queuedTouches.begin(); it != queuedTouches.end();) {
    // Began, Moved and Ended queued together for finger 0 are spread over three frames, while a
    // Began for finger 1 queued behind them still applies in the first.
    if (std::find(fingersDone.begin(), fingersDone.end(), it->fingerId) != fingersDone.end()) {
      ++it;
      continue;
    }
    fingersDone.push_back(it->fingerId);
    Apply(*it);
    it = queuedTouches.erase(it);
  }
}

void InputSystem::Apply(const TouchEvent& event) {
  if (event.phase == TouchPhase::Began) {
    touches.push_back({event.fingerId, event.position, {}, TouchPhase::Began});
    return;
  }
  auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == event.fingerId; });
  if (it == touches.end()) return;  // checked when queued; cannot happen
  // Must be worked out before the position is overwritten.
  it->deltaPosition = event.position - it->position;
  it->position = event.position;
  it->phase = event.phase;
}

void InputSystem::ApplyKeys() {
  // Copied before any change, so GetKeyDown and GetKeyUp are true just for the frame of the
  // change. This must run every frame, even with no key events, or they would stay true.
  wasDown = down;
  std::array<bool, kKeyCount> keysDone{};
  for (auto it = queuedKeys.begin(); it != queuedKeys.end();) {
    std::size_t index = Index(it->key);
    // A press and release of one key queued together take two frames, without holding up other
    // keys.
    if (keysDone[index]) {
      ++it;
      continue;
    }
    keysDone[index] = true;
    down[index] = it->press;
    it = queuedKeys.erase(it);
  }
}

}  // namespace Platform
