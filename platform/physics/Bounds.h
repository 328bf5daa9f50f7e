/*
 * Holds an axis-aligned box as two corners, offers the overlap and swept-box arithmetic physics
 * uses, and converts the box to and from JSON.
 */
#pragma once

#include <algorithm>

#include "platform/math/Math.h"
#include "platform/reflection/ValueTraits.h"

namespace Platform {

// An axis-aligned box in world space, by its corners.
struct Bounds {
  Vec3 min;
  Vec3 max;

  constexpr Vec3 Center() const { return (min + max) * 0.5f; }
  constexpr Vec3 Extents() const { return (max - min) * 0.5f; }
  // Equality counts as meeting: x ranges 0 to 1 and 1 to 2 intersect.
  constexpr bool Intersects(const Bounds& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
           max.z >= o.min.z;
  }
  Bounds Encapsulated(const Bounds& o) const {
    return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)},
            {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)}};
  }
  // Joined with Encapsulated this gives the box swept by a move: x from 0 to 1 moved by 3 is 3 to
  // 4, and together they span 0 to 4.
  Bounds Moved(const Vec3& by) const { return {min + by, max + by}; }
  constexpr bool operator==(const Bounds&) const = default;
};

// [[min x, y, z], [max x, y, z]]
template <>
struct ValueTraits<Bounds> : ValueTraitsBase<Bounds> {
  static std::string TypeName() { return "bounds"; }
  static Json ToJson(const Bounds& b, const ValueContext& c) {
    return Json::array({ValueTraits<Vec3>::ToJson(b.min, c), ValueTraits<Vec3>::ToJson(b.max, c)});
  }
  static std::string FromJson(const Json& j, Bounds& out, const ValueContext& c) {
    if (!j.is_array() || j.size() != 2) return "expected bounds [[min x, y, z], [max x, y, z]], got " + DescribeJson(j);
    // Read into a local first, so a bad second corner leaves out untouched; an empty string means
    // success.
    Bounds read;
    if (auto error = ValueTraits<Vec3>::FromJson(j[0], read.min, c); !error.empty()) return "min: " + error;
    if (auto error = ValueTraits<Vec3>::FromJson(j[1], read.max, c); !error.empty()) return "max: " + error;
    out = read;
    return {};
  }
};

}  // namespace Platform
