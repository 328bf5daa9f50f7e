#pragma once

#include <array>
#include <cmath>

#include "platform/math/Math.h"

namespace Platform::Sdl2 {

// A 4x4 matrix, column-major as GL takes it. The world is left-handed
// (+x right, +y up, +z forward), as the scene's nodes are.
struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& At(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
  float At(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += At(row, k) * o.At(k, column);
        r.At(row, column) = sum;
      }
    }
    return r;
  }

  Vec3 TransformPoint(const Vec3& p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
  }
  Vec3 TransformDirection(const Vec3& d) const {
    return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z, At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
            At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
  }

  static Mat4 Translation(const Vec3& t) {
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
  }
  static Mat4 Scale(const Vec3& s) {
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
  }
  static Mat4 Rotation(const Quat& q) {
    Mat4 r;
    Vec3 x = q.Rotate({1, 0, 0});
    Vec3 y = q.Rotate({0, 1, 0});
    Vec3 z = q.Rotate({0, 0, 1});
    r.At(0, 0) = x.x, r.At(1, 0) = x.y, r.At(2, 0) = x.z;
    r.At(0, 1) = y.x, r.At(1, 1) = y.y, r.At(2, 1) = y.z;
    r.At(0, 2) = z.x, r.At(1, 2) = z.y, r.At(2, 2) = z.z;
    return r;
  }
  static Mat4 Compose(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    return Translation(position) * Rotation(rotation) * Scale(scale);
  }
  // World to view for a camera at `position` turned by `rotation`: view
  // space keeps the world's handedness (x right, y up, z ahead).
  static Mat4 View(const Vec3& position, const Quat& rotation) {
    return Rotation(rotation.Inverse()) * Translation(-position);
  }
  // View space (z ahead) to GL clip space; the depth range maps near..far
  // to -1..1. The vertical field of view is in degrees.
  static Mat4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    Mat4 r;
    float focal = 1.0f / std::tan(fovDegrees * kDegToRad / 2);
    r.At(0, 0) = focal / aspect;
    r.At(1, 1) = focal;
    r.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.At(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
    r.At(3, 2) = 1;
    r.At(3, 3) = 0;
    return r;
  }
  // Screen pixels (origin lower left) to clip space.
  static Mat4 Ortho(float width, float height) {
    Mat4 r;
    r.At(0, 0) = 2 / width;
    r.At(1, 1) = 2 / height;
    r.At(0, 3) = -1;
    r.At(1, 3) = -1;
    return r;
  }
};

}  // namespace Platform::Sdl2
