/*
 * Checks the generated meshes of the primitive shapes and the lookup of a shape by its content
 * name. Each listed shape is made once; its vertices are held to unit normals and the half extents
 * listed beside it, then its index list is walked in threes to compare winding with normals. Name
 * lookup is tested apart from the meshes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "backends/sdl2/ProceduralMesh.h"

using namespace Platform;
using namespace Platform::Sdl2;

namespace {

struct Case {
  Primitive primitive;
  Vec3 halfExtent;  // of the unit shape's bounds
};

}  // namespace

// A triangle wound against its normals is culled and leaves a hole; a normal
// off unit length lights wrongly; a vertex outside the unit bounds puts the
// content's part sizes off.
TEST(ProceduralMeshTest, EveryShapeWindsTowardItsNormalsWithinItsUnitBounds) {
  const Case cases[] = {{Primitive::Box, {0.5f, 0.5f, 0.5f}},      {Primitive::Sphere, {0.5f, 0.5f, 0.5f}},
                        {Primitive::Capsule, {0.5f, 1.0f, 0.5f}},  {Primitive::Cylinder, {0.5f, 0.5f, 0.5f}},
                        {Primitive::Cone, {0.5f, 0.5f, 0.5f}},     {Primitive::Plane, {0.5f, 0.0f, 0.5f}},
                        {Primitive::Quad, {0.5f, 0.5f, 0.0f}},     {Primitive::RoundedBox, {0.5f, 0.5f, 0.5f}}};
  for (const Case& each : cases) {
    SCOPED_TRACE(static_cast<int>(each.primitive));
    MeshData mesh = ProceduralMesh::Make(each.primitive);
    ASSERT_GT(mesh.TriangleCount(), 0u);
    EXPECT_LT(mesh.TriangleCount(), 700u) << "kept low poly for software GL";
    Vec3 reached;
    for (const MeshVertex& v : mesh.vertices) {
      EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-3f);
      EXPECT_LE(std::abs(v.position.x), each.halfExtent.x + 1e-4f);
      EXPECT_LE(std::abs(v.position.y), each.halfExtent.y + 1e-4f);
      EXPECT_LE(std::abs(v.position.z), each.halfExtent.z + 1e-4f);
      reached = {std::max(reached.x, std::abs(v.position.x)), std::max(reached.y, std::abs(v.position.y)),
                 std::max(reached.z, std::abs(v.position.z))};
    }
    // The loop proves only that no vertex lies too far out; this catches a shape that came out too
    // small. The wider tolerance leaves room for coarse round shapes.
    EXPECT_NEAR(reached.x, each.halfExtent.x, 0.02f) << "fills its bounds";
    EXPECT_NEAR(reached.y, each.halfExtent.y, 0.02f);
    int wrong = 0;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
      const MeshVertex& a = mesh.vertices[mesh.indices[i]];
      const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
      const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
      // Points to the side from which the corners run counter-clockwise: (0,0,0), (1,0,0), (0,1,0)
      // give (0,0,1). A triangle without area gives zero length and has no side to judge.
      Vec3 geometric = Vec3::Cross(b.position - a.position, c.position - a.position);
      if (geometric.Length() < 1e-9f) continue;  // a pole's sliver
      // Summing the three normals judges a smooth surface by its average direction, as its corners
      // may each point differently.
      if (Vec3::Dot(geometric, a.normal + b.normal + c.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ProceduralMeshTest, ShapesAreNamedAsContentWritesThem) {
  Primitive primitive = Primitive::Box;
  EXPECT_TRUE(PrimitiveFromName("roundedBox", primitive));
  EXPECT_EQ(primitive, Primitive::RoundedBox);
  EXPECT_TRUE(PrimitiveFromName("capsule", primitive));
  EXPECT_EQ(primitive, Primitive::Capsule);
  // Names match by exact case.
  EXPECT_FALSE(PrimitiveFromName("Capsule", primitive));
  EXPECT_FALSE(PrimitiveFromName("", primitive));
}
