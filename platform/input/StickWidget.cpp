/*
 * Turns the frame's first touch into a stick value. A touch that begins sets the origin, later
 * frames of that finger give the offset from it, and lifting returns the value to zero. Reset,
 * also run on disable, makes the widget ignore touches until the first one has lifted or none is
 * left.
 */
#include "platform/input/StickWidget.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/input/InputSystem.h"

namespace Platform {

void StickWidget::Reflect(ClassBuilder<StickWidget>& c) {
  c.Field("radius", &StickWidget::radius)
      .Property<Vec2>("value", [](StickWidget& self) { return self.Value(); })
      .Property<bool>("held", [](StickWidget& self) { return self.IsHeld(); })
      .Op("Reset", &StickWidget::Reset);
}

void StickWidget::Reset() {
  // Only looks: a reset may come from inside another system's step.
  auto* input = GetEngine().TryGet<InputSystem>();
  waitForRelease = held || (input != nullptr && input->TouchCount() > 0);
  held = false;
  value = {};
}

void StickWidget::OnDisable() { Reset(); }

void StickWidget::OnFrame() {
  std::optional<Touch> touch = InputSystem::Of(GetEngine()).FirstTouch();
  bool lifted = !touch || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Cancelled;
  if (waitForRelease) {
    // The frame that shows the lift is used up too, so a new drag needs a later Began.
    waitForRelease = !lifted;
    return;
  }
  if (!touch) return;
  if (touch->phase == TouchPhase::Began) {
    held = true;
    finger = touch->fingerId;
    origin = touch->position;
  }
  // Ignores a finger that was already down before the widget went live.
  if (!held || touch->fingerId != finger) return;
  if (lifted) {
    held = false;
    value = {};
    return;
  }
  // A radius of zero or less counts as one pixel, avoiding a division by zero.
  float reach = radius > 0 ? radius : 1;
  Vec2 offset = (touch->position - origin) * (1 / reach);
  // With radius 120, dragging 60 pixels right and 180 up gives (0.5, 1).
  value = {std::clamp(offset.x, -1.0f, 1.0f), std::clamp(offset.y, -1.0f, 1.0f)};
}

}  // namespace Platform
