#pragma once

namespace Platform {

// What an element asks of a layout along one axis (0 horizontal, 1 vertical).
struct LayoutSizes {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

// A component that tells the layout how big its object wants to be: texts,
// images, layout groups. An object's sizes are the largest its enabled
// sources give.
class LayoutSource {
 public:
  virtual ~LayoutSource() = default;
  // Asked bottom-up, so children's sizes on the axis are known already; the
  // vertical question comes after the widths are set.
  virtual LayoutSizes MeasureLayout(int axis) = 0;
};

// A component that sizes or places rectangles: fitters size their own,
// layout groups place their children. Asked top-down, horizontal first.
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  virtual void ApplyLayout(int axis) = 0;
  // Fitters (their own size) go before groups (their children) on one object.
  virtual bool ControlsSelf() const = 0;
};

}  // namespace Platform
