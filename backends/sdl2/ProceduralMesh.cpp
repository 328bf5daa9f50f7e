/*
 * Builds unit-sized primitive meshes from formulas. A shape method starts an empty MeshData,
 * appends vertices with their normals, then joins them through AddQuad or AddTriangle, which
 * settle the winding from those normals, so a shape may list its corners in either direction.
 * Sphere, capsule, cylinder and cone share one lathe and differ in the profile they hand it; flat
 * ends are added as discs. Make picks a shape with fixed detail, and no state is kept between
 * calls.
 */
#include "backends/sdl2/ProceduralMesh.h"

#include <algorithm>
#include <cmath>

namespace Platform::Sdl2 {

namespace {

constexpr float kPi = 3.14159265358979323846f;

std::uint32_t AddVertex(MeshData& mesh, const Vec3& position, const Vec3& normal) {
  mesh.vertices.push_back({position, normal});
  return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

// Adds a triangle wound the way the front face expects: its geometric normal
// (by the right-hand rule) along the corners' normals.
void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // The references hold because this function grows the index list and leaves the vertices alone.
  const Vec3& pa = mesh.vertices[a].position;
  const Vec3& pb = mesh.vertices[b].position;
  const Vec3& pc = mesh.vertices[c].position;
  Vec3 facing = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
  Vec3 geometric = Vec3::Cross(pb - pa, pc - pa);
  // Swapping two corners reverses the winding. In Plane, a, b, c give a cross product of (0, -1,
  // 0) against normals pointing up, so the dot product is -3 and the triangle is stored as a, c,
  // b. A triangle without area gives 0 and keeps its order.
  if (Vec3::Dot(geometric, facing) < 0) std::swap(b, c);
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// The corners must follow the outline, because the quad is split along the diagonal from a to c.
// The halves are tested for winding separately.
void AddQuad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  AddTriangle(mesh, a, b, c);
  AddTriangle(mesh, a, c, d);
}

// A grid of rings around y: ring r at height and radius given by profile(r),
// with smooth normals from the profile's slope.
template <class Profile>
void AddLathe(MeshData& mesh, int segments, int rings, Profile profile) {
  // Indices count from here, so a lathe can be added to a mesh that already has vertices.
  std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    auto [height, radius, normalY, normalRadial] = profile(r);
    // The last column repeats the first position, which lets the quads close the circle without
    // wrapping an index. Sphere(14, 8) thus has 9 * 15 = 135 vertices and 14 * 8 * 2 = 224
    // triangles.
    for (int s = 0; s <= segments; ++s) {
      float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float cx = std::cos(angle);
      float cz = std::sin(angle);
      AddVertex(mesh, {cx * radius, height, cz * radius},
                Vec3{cx * normalRadial, normalY, cz * normalRadial}.Normalized());
    }
  }
  // Vertices lie ring by ring with segments + 1 in a ring: with 14 segments, at(1, 0) is first +
  // 15.
  auto at = [&](int r, int s) { return first + static_cast<std::uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // Degenerate triangles at the poles are harmless and rare enough.
      AddQuad(mesh, at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
    }
  }
}

// A fan around a centre vertex. It makes its own rim rather than using the lathe's, whose normals
// point sideways: sharing them would shade the edge as if it were round. The sign of normalY also
// decides which way the disc faces.
void AddDisc(MeshData& mesh, int segments, float height, float radius, float normalY) {
  std::uint32_t centre = AddVertex(mesh, {0, height, 0}, {0, normalY, 0});
  std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(mesh, {std::cos(angle) * radius, height, std::sin(angle) * radius}, {0, normalY, 0});
  }
  for (int s = 0; s < segments; ++s) {
    AddTriangle(mesh, centre, first + static_cast<std::uint32_t>(s), first + static_cast<std::uint32_t>(s + 1));
  }
}

}  // namespace

// The match is exact and case-sensitive; on failure `out` keeps its old value.
bool PrimitiveFromName(std::string_view name, Primitive& out) {
  // The count must equal the number of rows: a spare one would be an empty name that matches "" as
  // Box.
  static constexpr std::array<std::pair<std::string_view, Primitive>, 8> kNames = {{
      {"box", Primitive::Box},
      {"sphere", Primitive::Sphere},
      {"capsule", Primitive::Capsule},
      {"cylinder", Primitive::Cylinder},
      {"plane", Primitive::Plane},
      {"roundedBox", Primitive::RoundedBox},
      {"cone", Primitive::Cone},
      {"quad", Primitive::Quad},
  }};
  for (const auto& [each, primitive] : kNames) {
    if (each == name) {
      out = primitive;
      return true;
    }
  }
  return false;
}

MeshData ProceduralMesh::Make(Primitive primitive) {
  // Low poly on purpose: software GL is bound by vertex work.
  switch (primitive) {
    case Primitive::Box:
      return Box();
    case Primitive::Sphere:
      return Sphere(14, 8);
    case Primitive::Capsule:
      return Capsule(14, 4);
    case Primitive::Cylinder:
      return Cylinder(14);
    case Primitive::Cone:
      return Cone(14);
    case Primitive::Plane:
      return Plane();
    case Primitive::Quad:
      return Quad();
    case Primitive::RoundedBox:
      return RoundedBox(0.2f, 3);
  }
  // Reached with a value outside the enum. Leaving out a default case lets compilers that check
  // enum switches report a primitive missing above.
  return Box();
}

MeshData ProceduralMesh::Box() {
  MeshData mesh;
  const std::array<Vec3, 6> normals = {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
  // Faces share no vertices, since a corner needs a different normal on each of its three faces:
  // 24 vertices and 12 triangles in all.
  for (const Vec3& n : normals) {
    // Two axes across the face.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = Vec3::Cross(n, u);
    Vec3 centre = n * 0.5f;
    std::uint32_t a = AddVertex(mesh, centre - u * 0.5f - v * 0.5f, n);
    std::uint32_t b = AddVertex(mesh, centre + u * 0.5f - v * 0.5f, n);
    std::uint32_t c = AddVertex(mesh, centre + u * 0.5f + v * 0.5f, n);
    std::uint32_t d = AddVertex(mesh, centre - u * 0.5f + v * 0.5f, n);
    AddQuad(mesh, a, b, c, d);
  }
  return mesh;
}

MeshData ProceduralMesh::Sphere(int segments, int rings) {
  MeshData mesh;
  // The angle climbs from the bottom pole to the top one. On a sphere the normal is the direction
  // from the centre, so the position is half of it: with 8 rings, r = 4 is the equator, with y = 0
  // and radius 0.5.
  AddLathe(mesh, segments, rings, [rings](int r) {
    float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
    float y = -std::cos(polar);
    float radial = std::sin(polar);
    return std::array<float, 4>{y * 0.5f, radial * 0.5f, y, radial};
  });
  return mesh;
}

MeshData ProceduralMesh::Capsule(int segments, int rings) {
  MeshData mesh;
  // Lower cap, straight side, upper cap: one lathe with 2 * rings + 1 bands.
  int total = 2 * rings + 1;
  AddLathe(mesh, segments, total, [rings](int r) {
    bool upper = r > rings;
    // The equator is used twice, once per cap, and the band between the two is the straight side.
    // With rings = 4, r = 4 and r = 5 both give capRing 4, at heights -0.5 and 0.5.
    int capRing = upper ? r - 1 : r;
    float polar = kPi * static_cast<float>(capRing) / static_cast<float>(2 * rings);
    float y = -std::cos(polar);
    float radial = std::sin(polar);
    float centre = upper ? 0.5f : -0.5f;
    return std::array<float, 4>{centre + y * 0.5f, radial * 0.5f, y, radial};
  });
  return mesh;
}

MeshData ProceduralMesh::Cylinder(int segments) {
  MeshData mesh;
  AddLathe(mesh, segments, 1, [](int r) {
    return std::array<float, 4>{r == 0 ? -0.5f : 0.5f, 0.5f, 0, 1};
  });
  AddDisc(mesh, segments, 0.5f, 0.5f, 1);
  AddDisc(mesh, segments, -0.5f, 0.5f, -1);
  return mesh;
}

MeshData ProceduralMesh::Cone(int segments) {
  MeshData mesh;
  // Slope normal of a cone 1 tall with radius 0.5.
  float length = std::sqrt(1.0f + 0.25f);
  // The side runs from radius 0.5 at the bottom to 0 at the top, a step of (-0.5, 1), so (1, 0.5)
  // is perpendicular to it. Divided by its length 1.118, that is 0.894 outward and 0.447 up.
  float normalY = 0.5f / length;
  float normalRadial = 1.0f / length;
  // The tip is a whole ring of vertices at one point, because the normal there differs by segment.
  // One triangle of each side quad therefore has no area.
  AddLathe(mesh, segments, 1, [=](int r) {
    return std::array<float, 4>{r == 0 ? -0.5f : 0.5f, r == 0 ? 0.5f : 0.0f, normalY, normalRadial};
  });
  AddDisc(mesh, segments, -0.5f, 0.5f, -1);
  return mesh;
}

MeshData ProceduralMesh::Plane() {
  MeshData mesh;
  Vec3 up{0, 1, 0};
  std::uint32_t a = AddVertex(mesh, {-0.5f, 0, -0.5f}, up);
  std::uint32_t b = AddVertex(mesh, {0.5f, 0, -0.5f}, up);
  std::uint32_t c = AddVertex(mesh, {0.5f, 0, 0.5f}, up);
  std::uint32_t d = AddVertex(mesh, {-0.5f, 0, 0.5f}, up);
  AddQuad(mesh, a, b, c, d);
  return mesh;
}

MeshData ProceduralMesh::Quad() {
  MeshData mesh;
  Vec3 toward{0, 0, -1};
  std::uint32_t a = AddVertex(mesh, {-0.5f, -0.5f, 0}, toward);
  std::uint32_t b = AddVertex(mesh, {0.5f, -0.5f, 0}, toward);
  std::uint32_t c = AddVertex(mesh, {0.5f, 0.5f, 0}, toward);
  std::uint32_t d = AddVertex(mesh, {-0.5f, 0.5f, 0}, toward);
  AddQuad(mesh, a, b, c, d);
  return mesh;
}

// Lays a grid over each face of the unit cube, pulls every point back to an inner box and pushes
// it out again by the radius. Needs a radius above 0 and at most 0.5, and at least one step.
MeshData ProceduralMesh::RoundedBox(float radius, int steps) {
  MeshData mesh;
  float inner = 0.5f - radius;
  int cells = 2 * steps + 1;  // a flat middle band between the rounded edges
  const std::array<Vec3, 6> normals = {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
  for (const Vec3& n : normals) {
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = Vec3::Cross(n, u);
    std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int j = 0; j <= cells; ++j) {
      for (int i = 0; i <= cells; ++i) {
        // Grid lines crowd into the rounded edges. With radius 0.2 and 3 steps there are 7 cells:
        // k = 0 gives -0.5, k = 3 gives -0.3, k = 4 gives 0.3 and k = 7 gives 0.5.
        auto coordinate = [&](int k) {
          // Corner steps sweep the rounded edge; the middle cell spans the flat face.
          if (k <= steps) return -0.5f + radius * static_cast<float>(k) / static_cast<float>(steps);
          return 0.5f - radius * static_cast<float>(cells - k) / static_cast<float>(steps);
        };
        Vec3 onCube = n * 0.5f + u * coordinate(i) + v * coordinate(j);
        Vec3 clamped{std::clamp(onCube.x, -inner, inner), std::clamp(onCube.y, -inner, inner),
                     std::clamp(onCube.z, -inner, inner)};
        // On the flat part this is the face normal; towards edges and corners it leans outward.
        // With radius 0.2 the cube corner (0.5, 0.5, 0.5) clamps to 0.3 on each axis and ends near
        // 0.415. Neighbouring faces compute the same position and normal along a common edge, so
        // no seam shows although their vertices are separate.
        Vec3 out = (onCube - clamped).Normalized();
        AddVertex(mesh, clamped + out * radius, out);
      }
    }
    auto at = [&](int i, int j) { return first + static_cast<std::uint32_t>(j * (cells + 1) + i); };
    for (int j = 0; j < cells; ++j) {
      for (int i = 0; i < cells; ++i) AddQuad(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  return mesh;
}

}  // namespace Platform::Sdl2
