#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/LayoutSource.h"
#include "platform/ui/Vec2.h"

namespace Platform {

class SceneObject;

// The rectangle of a user-interface object inside its parent's rectangle.
// Anchors (fractions of the parent rectangle, min and max) and the size
// delta give the size; the pivot is the point of the rectangle that sits at
// the node's local position, which is the anchor reference point plus the
// anchored position. Moving the node (a tween, SetPosition) moves the
// anchored position with it; when the parent rectangle or the anchors change,
// the node follows so the anchored position stays. Where the node stands
// when the rectangle is made (in code, or with its authored local position)
// is its anchored position from then on.
//
// Screen coordinates are pixels with the origin at the lower-left corner and
// y up: under a screen-overlay canvas a node's world position is its screen
// point.
class RectNode : public Component {
 public:
  // Setters tell the layout only when a value really changes, so an
  // unchanged interface is not laid out again.
  const Vec2& AnchorMin() const { return anchorMin; }
  void SetAnchorMin(const Vec2& value);
  const Vec2& AnchorMax() const { return anchorMax; }
  void SetAnchorMax(const Vec2& value);
  // Both anchors at one point.
  void SetAnchors(const Vec2& value);
  const Vec2& Pivot() const { return pivot; }
  void SetPivot(const Vec2& value);
  const Vec2& SizeDelta() const { return sizeDelta; }
  void SetSizeDelta(const Vec2& value);

  // The object's rectangle node, added if it has none.
  static RectNode* Ensure(SceneObject& object);

  Vec2 AnchoredPosition();
  void SetAnchoredPosition(const Vec2& position);
  // Width and height as laid out now.
  Vec2 Size() const;
  // In the node's own space: the pivot is the origin.
  Rect LocalRect() const;
  // The bounding box on screen (scale included).
  Rect ScreenRect();
  // Sets the size on an axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Pins the rectangle to one edge of the parent (0 left, 1 top along the
  // vertical axis) at an inset, with a size: what layout groups do.
  void SetInsetAndSize(int axis, float inset, float size);

  // The parent object's rectangle node, if it has one.
  RectNode* ParentRect() const;

  // For the layout pass.
  void FollowAnchors();
  LayoutSizes layoutSizes[2];
  // A screen-overlay canvas places its own rectangle.
  bool PlacedByCanvas() const { return placedByCanvas; }
  void SetPlacedByCanvas(bool value);

  static void Reflect(ClassBuilder<RectNode>& c);
  // After a write through the registry (data files, automation).
  void FieldsWritten() { LayoutChanged(); }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnHierarchyPlaceChanged() override;

 private:
  void LayoutChanged();
  // A write of the value a field already holds lays nothing out again.
  template <class T>
  void Change(T& field, const T& value) {
    if (value == field) return;
    field = value;
    LayoutChanged();
  }

  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  bool placedByCanvas = false;

  Vec2 AnchorReference() const;
  // Brings this node and its ancestors up to their anchors, outermost first.
  void FollowAnchorsUpward();

  Vec2 anchorReference;
  bool followsAnchors = false;
  // The parent's rectangle, read on every size and anchor walk up the
  // hierarchy: looked for again only when the hierarchy changed.
  mutable HandleId parentRect;
  mutable std::uint64_t parentRectHierarchy = ~std::uint64_t{0};
};

}  // namespace Platform
