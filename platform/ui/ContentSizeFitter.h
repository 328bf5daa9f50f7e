#pragma once

#include <array>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/LayoutField.h"
#include "platform/ui/LayoutSource.h"

namespace Platform {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

template <>
struct EnumNames<FitMode> {
  static constexpr std::array<std::string_view, 3> names = {"Unconstrained", "MinSize", "PreferredSize"};
};

// Sizes its own rectangle, per axis, to what its content asks for (the
// object's text, image or layout group); an unconstrained axis is left as
// the code or the scene set it.
class ContentSizeFitter : public Component, public LayoutController {
 public:
  FitMode HorizontalFit() const { return horizontalFit; }
  void SetHorizontalFit(FitMode value) { SetLayoutField(*this, horizontalFit, value); }
  FitMode VerticalFit() const { return verticalFit; }
  void SetVerticalFit(FitMode value) { SetLayoutField(*this, verticalFit, value); }

  void ApplyLayout(int axis) override;
  bool ControlsSelf() const override { return true; }

  static void Reflect(ClassBuilder<ContentSizeFitter>& c);
  // After a write through the registry (data files, automation).
  void FieldsWritten() { TellLayoutChanged(*this); }

 protected:
  void OnEnable() override { TellLayoutShownOrHidden(*this); }
  void OnDisable() override { TellLayoutShownOrHidden(*this); }

 private:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace Platform
