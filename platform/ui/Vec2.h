/*
 * Small float value types for points, sizes and rectangles, with the traits that carry them to and
 * from JSON arrays. Rectangles grow right and up from their corner, so Max() is the upper-right
 * one. Both FromJson functions check the whole array before they assign, so a failed read returns
 * a message and leaves the target as it was.
 */
#pragma once

#include "platform/reflection/ValueTraits.h"

namespace Platform {

// A point or size on screen, in pixels (or in a canvas's reference units).
struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 Scaled(const Vec2& o) const { return {x * o.x, y * o.y}; }
  // Exact comparison with no tolerance: a rounding difference makes two vectors unequal, and a NaN
  // is unequal even to itself.
  constexpr bool operator==(const Vec2&) const = default;

  // Axis 0 is x and every other value reads y; there is no range check.
  constexpr float operator[](int axis) const { return axis == 0 ? x : y; }
  constexpr float& operator[](int axis) { return axis == 0 ? x : y; }
};

// An axis-aligned rectangle: its lower-left corner and its size.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  constexpr Vec2 Min() const { return {x, y}; }
  constexpr Vec2 Max() const { return {x + width, y + height}; }
  constexpr Vec2 Size() const { return {width, height}; }
  constexpr Vec2 Center() const { return {x + width / 2, y + height / 2}; }
  // All four edges are inclusive, so a point on the border shared by two rectangles is inside
  // both, and a zero-sized rectangle still contains its own corner.
  constexpr bool Contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  // A negative side counts as empty too.
  constexpr bool Empty() const { return width <= 0 || height <= 0; }
  // Both share some area (touching edges do not count).
  constexpr bool Overlaps(const Rect& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  // The common part; empty (zero-sized) when they do not overlap.
  constexpr Rect Intersection(const Rect& o) const {
    // The larger of the lower-left corners and the smaller of the upper-right ones bound the
    // common part: {0, 0, 10, 10} and {6, 4, 10, 10} give {6, 4, 4, 6}.
    float left = x > o.x ? x : o.x;
    float bottom = y > o.y ? y : o.y;
    float right = x + width < o.x + o.width ? x + width : o.x + o.width;
    float top = y + height < o.y + o.height ? y + height : o.y + o.height;
    // Without this, rectangles lying apart would give a negative width or height. The corner is
    // still filled in, so compare sizes, not the whole Rect, to detect no overlap.
    if (right <= left || top <= bottom) return {left, bottom, 0, 0};
    return {left, bottom, right - left, top - bottom};
  }
  constexpr bool operator==(const Rect&) const = default;
};

template <>
struct ValueTraits<Vec2> : ValueTraitsBase<Vec2> {
  static std::string TypeName() { return "vector2"; }
  static Json ToJson(const Vec2& v, const ValueContext&) { return Json::array({v.x, v.y}); }
  static std::string FromJson(const Json& j, Vec2& out, const ValueContext&) {
    // The order matters: the type and length are tested before j[0] and j[1] are read.
    if (!j.is_array() || j.size() != 2 || !IsFloatNumber(j[0]) || !IsFloatNumber(j[1])) {
      return "expected a vector [x, y], got " + DescribeJson(j);
    }
    out = {j[0].get<float>(), j[1].get<float>()};
    return {};
  }
};

template <>
struct ValueTraits<Rect> : ValueTraitsBase<Rect> {
  static std::string TypeName() { return "rect"; }
  static Json ToJson(const Rect& r, const ValueContext&) { return Json::array({r.x, r.y, r.width, r.height}); }
  static std::string FromJson(const Json& j, Rect& out, const ValueContext&) {
    bool shaped = j.is_array() && j.size() == 4;
    // Stops at the first element that is no number, and reads none when the shape is already
    // wrong.
    for (std::size_t i = 0; shaped && i < 4; ++i) shaped = IsFloatNumber(j[i]);
    if (!shaped) return "expected a rectangle [x, y, width, height], got " + DescribeJson(j);
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    return {};
  }
};

}  // namespace Platform
