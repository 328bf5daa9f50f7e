/*
 * Holds a sprite by name and gives its size to the layout. The sprite is asked from Resources at
 * each use, so no pointer is kept here. Setting a new name or type, a registry write, and showing
 * or hiding each notify the layout.
 */
#include "platform/ui/Image.h"

#include "platform/scene/Engine.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/LayoutField.h"

namespace Platform {

void Image::Reflect(ClassBuilder<Image>& c) {
  c.Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("type", &Image::type)
      .Op("SetNativeSize", &Image::SetNativeSize);
}

const Sprite* Image::GetSprite() const {
  // Null means that no name is set. Callers must check for it.
  if (sprite.empty()) return nullptr;
  return &Resources::Of(GetEngine()).LoadSprite(sprite);
}

void Image::SetSprite(const std::string& name) {
  if (name != sprite) {
    sprite = name;
    TellLayoutChanged(*this);
  }
  GetSprite();  // a missing one is reported now, where it was asked for
}

void Image::SetType(ImageType value) {
  if (value == type) return;
  type = value;
  TellLayoutChanged(*this);
}

void Image::FieldsWritten() { TellLayoutChanged(*this); }
void Image::OnEnable() { TellLayoutShownOrHidden(*this); }
void Image::OnDisable() { TellLayoutShownOrHidden(*this); }

void Image::SetNativeSize() {
  const Sprite* picture = GetSprite();
  RectNode* rect = GetComponent<RectNode>();
  if (picture == nullptr || rect == nullptr) return;
  // With both anchors at one point, the size delta is the whole size and no longer an addition to
  // the anchored span.
  rect->SetAnchorMax(rect->AnchorMin());
  rect->SetSizeDelta({picture->width, picture->height});
}

LayoutSizes Image::MeasureLayout(int axis) {
  LayoutSizes sizes;
  const Sprite* picture = GetSprite();
  if (picture == nullptr) return sizes;
  if (type == ImageType::Sliced) {
    // A sliced picture asks only for its borders: 12 on the left and 12 on the right prefer a
    // width of 24.
    sizes.preferred =
        axis == 0 ? picture->border.left + picture->border.right : picture->border.bottom + picture->border.top;
  } else {
    sizes.preferred = axis == 0 ? picture->width : picture->height;
  }
  return sizes;
}

}  // namespace Platform
