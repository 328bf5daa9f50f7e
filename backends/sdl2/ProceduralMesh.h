#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace Platform::Sdl2 {

// The shapes every drawn mesh is made of; the scene has no model files.
enum class Primitive { Box, Sphere, Capsule, Cylinder, Plane, RoundedBox, Cone, Quad };

// False when the name is none of "box", "sphere", "capsule", "cylinder",
// "plane", "roundedBox", "cone", "quad".
bool PrimitiveFromName(std::string_view name, Primitive& out);

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

// An indexed triangle list. Every triangle winds so that, seen from the side
// its normals face, its corners turn clockwise on screen (the GL front face
// is set to match). Sizes are unit: a box spans -0.5..0.5, a sphere has
// radius 0.5, a capsule and cylinder are 1 wide and 2 (capsule) or 1 tall,
// a plane lies on y = 0 over -0.5..0.5, a quad faces -z.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;

  std::size_t TriangleCount() const { return indices.size() / 3; }
};

class ProceduralMesh {
 public:
  static MeshData Make(Primitive primitive);

  static MeshData Box();
  static MeshData Sphere(int segments, int rings);
  static MeshData Capsule(int segments, int rings);
  static MeshData Cylinder(int segments);
  static MeshData Cone(int segments);
  static MeshData Plane();
  static MeshData Quad();
  static MeshData RoundedBox(float radius, int steps);
};

}  // namespace Platform::Sdl2
