#pragma once

#include <array>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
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
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void ApplyLayout(int axis) override;
  bool ControlsSelf() const override { return true; }

  static void Reflect(ClassBuilder<ContentSizeFitter>& c);
};

}  // namespace Platform
