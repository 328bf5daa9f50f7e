/*
 * Implements the longer vector and quaternion operations: normalizing, building rotations from
 * angles or directions, reading angles back and blending. FromEuler composes three AngleAxis turns
 * and ToEuler undoes that exact order, so the two must change together. Degenerate input mostly
 * gets a fixed fallback instead of a division by nearly zero.
 */
#include "platform/math/Math.h"

#include <algorithm>

namespace Platform {

Vec3 Vec3::Normalized() const {
  float length = Length();
  // Too short to have a usable direction, so the result is the zero vector, which callers such as
  // LookRotation test for.
  if (length < 1e-8f) return {};
  return *this / length;
}

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = axis.Normalized();
  // Quaternions hold half the angle: 90 degrees about +y gives roughly (0, 0.707, 0, 0.707).
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::FromEuler(const Vec3& degrees) {
  Quat qx = AngleAxis(degrees.x, {1, 0, 0});
  Quat qy = AngleAxis(degrees.y, {0, 1, 0});
  Quat qz = AngleAxis(degrees.z, {0, 0, 1});
  // The rightmost factor acts first, which gives the order Z, X, Y.
  return (qy * qx * qz).Normalized();
}

Vec3 Quat::ToEuler() const {
  // Inverse of FromEuler (Y * X * Z).
  float sinX = 2.0f * (w * x - y * z);
  // Rounding can push this just past 1, where asin would return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex = std::asin(sinX);
  float ey;
  float ez;
  // Near 90 degrees up or down, the Y and Z turns share one axis and cannot be told apart, so Z is
  // set to zero and Y takes the whole turn.
  if (std::abs(sinX) > 0.9999f) {
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    ez = 0;
  } else {
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  }
  // Brings angles into 0 to 360, so -90 becomes 270; values a hair under 360 become 0 rather than
  // flickering between the two.
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    if (deg >= 359.9995f) deg = 0;
    return deg;
  };
  return {wrap(ex * kRadToDeg), wrap(ey * kRadToDeg), wrap(ez * kRadToDeg)};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.Normalized();
  if (f.Length() < 1e-6f) return Identity();
  Vec3 r = Vec3::Cross(up, f).Normalized();
  // Up and forward are parallel, so their cross product gives no right axis; +x stands in.
  if (r.Length() < 1e-6f) r = {1, 0, 0};
  Vec3 u = Vec3::Cross(f, r);
  // Rotation matrix columns r, u, f to quaternion.
  float trace = r.x + u.y + f.z;
  Quat q;
  // Each branch takes the root for a component that is large enough to divide by. With no rotation
  // the trace is 3, s is 4 and w comes out as 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return q.Normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t) {
  Quat end = b;
  float cosTheta = Dot(a, b);
  // The short way round.
  if (cosTheta < 0) {
    // A quaternion and its negation are the same rotation, so flipping the sign changes only the
    // path.
    end = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  // For nearly equal rotations sinTheta approaches zero and the weights below would lose
  // precision, so a straight blend, normalized again, is used.
  if (cosTheta > 0.9995f) {
    return Quat{a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t, a.z + (end.z - a.z) * t,
                a.w + (end.w - a.w) * t}
        .Normalized();
  }
  float theta = std::acos(cosTheta);
  float sinTheta = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / sinTheta;
  float wb = std::sin(t * theta) / sinTheta;
  return {a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb, a.w * wa + end.w * wb};
}

}  // namespace Platform
