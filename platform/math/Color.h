/*
 * Defines a colour value and its conversion to and from a JSON array for the reflection code.
 * Writing gives four channels, while reading also accepts three.
 */
#pragma once

#include "platform/reflection/ValueTraits.h"

namespace Platform {

// Linear colour with alpha, each channel 0 to 1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  constexpr bool operator==(const Color&) const = default;
};

template <>
struct ValueTraits<Color> : ValueTraitsBase<Color> {
  static std::string TypeName() { return "color"; }
  static Json ToJson(const Color& c, const ValueContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
  static std::string FromJson(const Json& j, Color& out, const ValueContext&) {
    // The whole shape is checked before out is written, so a failed read leaves it unchanged; an
    // empty result means success.
    bool shaped = j.is_array() && (j.size() == 3 || j.size() == 4);
    for (std::size_t i = 0; shaped && i < j.size(); ++i) shaped = IsFloatNumber(j[i]);
    if (!shaped) return "expected a colour [r, g, b] or [r, g, b, a], got " + DescribeJson(j);
    // Without a fourth number the colour is opaque: [1, 0.5, 0] reads as alpha 1.
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return {};
  }
};

}  // namespace Platform
