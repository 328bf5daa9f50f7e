/*
 * Supplies the vector and quaternion types for positions, directions and rotations, with the short
 * operations inline and the longer ones only declared. Rotations are combined with operator* and
 * applied to vectors with Rotate. Both expect unit quaternions but do not check, so a product that
 * gathers rounding error over many steps needs Normalized.
 */
#pragma once

#include <cmath>

namespace Platform {

// A plain value that starts at zero; the operators return new vectors, and only += and -= change
// the one they are called on.
struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  constexpr Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
  // Exact comparison: results that differ by rounding are unequal.
  constexpr bool operator==(const Vec3&) const = default;

  // Multiplies axis by axis, unlike Dot, which sums the products.
  constexpr Vec3 Scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters: x cross y gives +z, and swapping the arguments flips the sign.
  static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // t is not clamped, so 0 gives a, 1 gives b, and 2 goes as far again beyond b.
  static constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
  Vec3 Normalized() const;

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

// Rotations are unit quaternions; the outside world (data files, automation)
// sees Euler angles in degrees, applied in the order Z, X, Y.
struct Quat {
  float x = 0;
  float y = 0;
  float z = 0;
  // With the zeros above, this makes a default Quat the identity, no rotation.
  float w = 1;

  // Compares components, so q and -q are unequal although they rotate alike.
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {}; }
  static Quat FromEuler(const Vec3& degrees);
  static Quat AngleAxis(float degrees, const Vec3& axis);
  // Turns the forward axis (+z) toward the direction, keeping +y up.
  static Quat LookRotation(const Vec3& forward, const Vec3& up = {0, 1, 0});
  static Quat Slerp(const Quat& a, const Quat& b, float t);
  // For unit quaternions, a result near 1 or -1 means almost the same rotation.
  static float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

  // The angles come back within 0 to 360 and may differ from those given to FromEuler while
  // describing the same rotation.
  Vec3 ToEuler() const;
  // Flipping the vector part inverts a unit quaternion only; at other lengths the result is off by
  // the squared length.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  // Inline: transforms and physics call these for every node every frame.
  constexpr Quat operator*(const Quat& o) const {
    // In a * b, b acts first and then a, so swapping them generally gives another rotation.
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Vec3 Rotate(const Vec3& v) const {
    Vec3 u{x, y, z};
    // Gives the same result as q * v * inverse(q) with two cross products. For 90 degrees about +y
    // and v = +z, t is about (1.414, 0, 0), and the sum below gives (1, 0, 0).
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  Quat Normalized() const {
    float length = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of almost no length holds no rotation, so it becomes the identity instead of
    // dividing by zero.
    if (length < 1e-8f) return Identity();
    return {x / length, y / length, z / length, w / length};
  }
};

// Multiply by this before calling sin or cos, which take radians; 180 degrees becomes about
// 3.1416.
inline constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
inline constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

}  // namespace Platform
