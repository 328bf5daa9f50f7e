#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/LayoutField.h"
#include "platform/ui/LayoutSource.h"
#include "platform/ui/TextAnchor.h"

namespace Platform {

class RectNode;

// Room kept free inside a rectangle, in reference pixels.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  constexpr bool operator==(const RectOffset&) const = default;

  static void Reflect(RecordFields<RectOffset>& fields) {
    fields.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
  }
};

// Places the shown children of its object, in sibling order, inside its
// rectangle less the padding; the block of children sits by the alignment
// when it does not fill the room. It also tells the layout how much room
// the children need.
class LayoutGroup : public Component, public LayoutSource, public LayoutController {
 public:
  const RectOffset& Padding() const { return padding; }
  void SetPadding(const RectOffset& value) { SetLayoutField(*this, padding, value); }
  TextAnchor ChildAlignment() const { return childAlignment; }
  void SetChildAlignment(TextAnchor value) { SetLayoutField(*this, childAlignment, value); }

  bool ControlsSelf() const override { return false; }

  static void Reflect(ClassBuilder<LayoutGroup>& c);
  // After a write through the registry (data files, automation).
  void FieldsWritten() { TellLayoutChanged(*this); }

 protected:
  void OnEnable() override { TellLayoutShownOrHidden(*this); }
  void OnDisable() override { TellLayoutShownOrHidden(*this); }

  RectNode* Self() const;
  std::vector<RectNode*> Children() const;
  float PaddingStart(int axis) const;
  float PaddingTotal(int axis) const;
  // Inset from the left (top) of a block needing that much room.
  float StartOffset(int axis, float required) const;

 private:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
};

}  // namespace Platform
