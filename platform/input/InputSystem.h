#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputFrame.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Vec2.h"

namespace Platform {

// One finger on the screen as this frame sees it. Positions are screen
// pixels, origin at the lower left.
struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// Touch and key input, updated once at the start of every frame. One per
// engine, found with Of().
//
// The backend is asked what happened at the start of every frame, and
// scripts queue into the same queues; each frame takes at most one event per
// finger and per key, in the order they came, so a press and a release
// queued together are seen by two frames and no phase is ever lost. A
// finger that reported nothing new is Stationary; one that ended or was
// cancelled is gone the frame after. Touches are listed in the order their
// fingers went down: GetTouch(0) is the first touch.
class InputSystem : public FrameSystem {
 public:
  static InputSystem& Of(Engine& engine);

  void Step(Engine& engine) override;

  int TouchCount() const { return static_cast<int>(touches.size()); }
  const std::vector<Touch>& Touches() const { return touches; }
  // Out of range: logged, and a touch that has ended.
  Touch GetTouch(int index) const;
  std::optional<Touch> FirstTouch() const;

  bool GetKey(KeyCode key) const { return down[Index(key)]; }
  // Pressed, or released, in this frame.
  bool GetKeyDown(KeyCode key) const { return down[Index(key)] && !wasDown[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return !down[Index(key)] && wasDown[Index(key)]; }

  // Queued for the next frames. Refused, with the reason returned and
  // logged, when the event does not follow from the finger's or key's state
  // (a finger that goes down twice, a release of a key not pressed...).
  std::string QueueTouch(const TouchEvent& event);
  std::string QueueKey(KeyCode key, bool press);

  static bool ParseKey(std::string_view name, KeyCode& out);
  static const char* KeyName(KeyCode key);

 private:
  static constexpr std::size_t kKeyCount = 5;
  // Nobody may be stepping frames: keep memory bounded.
  static constexpr std::size_t kMaxQueued = 10000;

  static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
  bool FingerDownAfterQueue(int fingerId) const;
  bool KeyDownAfterQueue(KeyCode key) const;
  void ApplyTouches();
  void Apply(const TouchEvent& event);
  void ApplyKeys();
  void TakeFromBackend(Engine& engine);
  static std::string Refuse(std::string reason);

  std::vector<Touch> touches;
  std::deque<TouchEvent> queuedTouches;
  std::vector<int> fingersDone;  // reused every frame: steering allocates nothing
  std::deque<KeyEvent> queuedKeys;
  std::array<bool, kKeyCount> down{};
  std::array<bool, kKeyCount> wasDown{};
  InputFrame polled;  // reused every frame
};

}  // namespace Platform
