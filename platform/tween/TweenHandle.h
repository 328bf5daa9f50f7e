#pragma once

#include <cstdint>
#include <functional>

#include "platform/tween/Easing.h"
#include "platform/tween/TweenRecord.h"

namespace Platform {

class TweenSystem;

// Which tween of which engine: slot and generation, so a handle kept after
// its tween ended never reaches a newer one.
struct TweenId {
  std::uint32_t engine = 0;
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  constexpr bool IsNull() const { return generation == 0; }
  constexpr bool operator==(const TweenId&) const = default;
};

// A handle to a tween of the running engine. Cheap to copy and safe to keep
// after the tween has ended (it then answers inactive). The settings chain:
//   Tween::Scale(object, 0, 0.5f).SetEase(Ease::InBack).OnComplete(...);
// Delay and loops can only change before the tween's first step; a tween
// inside a sequence cannot change at all once added.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(TweenId id) : id(id) {}

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  // legs in all (2 = there and back with Yoyo), or -1 for ever.
  TweenHandle& SetLoops(int legs, LoopType type = LoopType::Restart);
  // Runs on the unscaled clock: ignores the time scale, so it goes on at 0.
  TweenHandle& SetRealTime(bool on = true);
  // Follows the time scale, but goes on at real speed while it is 0.
  TweenHandle& SetRunWhilePaused(bool on = true);
  // Runs once, when the tween reaches its end (or is killed completing).
  TweenHandle& OnComplete(std::function<void()> callback);

  bool IsActive() const;
  // complete: jump to the end and run the completion callbacks. An endless
  // tween has no end; it is only stopped.
  void Kill(bool complete = false);

  const TweenId& Id() const { return id; }
  bool IsNull() const { return id.IsNull(); }

 protected:
  TweenSystem* System() const;
  // The record to change, or null (logged) when it may not change now.
  TweenRecord* Edit(const char* what, bool beforeStartOnly) const;

  TweenId id;
};

}  // namespace Platform
