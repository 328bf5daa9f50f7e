/*
 * Checks the geometry queries against values worked out by hand: first the gap between two
 * standing shapes, then the first contact of a shape moved along a line. Boxes are given by centre
 * and half extents, spheres and capsules as a point or segment with a radius around it. Shapes
 * that just touch count as overlapping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/ShapeQueries.h"

using namespace Platform;

namespace {

struct DistanceCase {
  const char* what;
  WorldShape a;
  WorldShape b;
  float distance;  // between surfaces; 0 when they overlap
};

}  // namespace

TEST(PhysicsShapes, DistancesBetweenEveryPairOfShapes) {
  const Quat turned = Quat::FromEuler({0, 45, 0});
  // Boxes at x 0 and 3 with half extent 1 leave 3 - 1 - 1 = 1. Turned by 45 degrees, the same box
  // reaches sqrt(2) along x, which leaves 2.5 - sqrt(2) to a face at 2.5.
  const DistanceCase cases[] = {
      {"box face to face", WorldShape::Box({0, 0, 0}, {1, 1, 1}), WorldShape::Box({3, 0, 0}, {1, 1, 1}), 1},
      {"box edge to edge", WorldShape::Box({0, 0, 0}, {1, 1, 1}), WorldShape::Box({3, 3, 0}, {1, 1, 1}),
       std::sqrt(2.0f)},
      {"turned box corner", WorldShape::Box({0, 0, 0}, {1, 1, 1}, turned), WorldShape::Box({3, 0, 0}, {0.5f, 1, 1}),
       2.5f - std::sqrt(2.0f)},
      {"sphere to box face", WorldShape::Point({0, 5, 0}, 1), WorldShape::Box({0, 0, 0}, {2, 2, 2}), 2},
      {"sphere to box corner", WorldShape::Point({3, 3, 3}, 0.5f), WorldShape::Box({0, 0, 0}, {1, 1, 1}),
       std::sqrt(12.0f) - 0.5f},
      {"sphere to sphere", WorldShape::Point({0, 0, 0}, 1), WorldShape::Point({0, 0, 4}, 2), 1},
      {"parallel capsules", WorldShape::Segment({0, -1, 0}, {0, 1, 0}, 0.5f),
       WorldShape::Segment({3, -5, 0}, {3, 5, 0}, 0.5f), 2},
      {"crossed capsules", WorldShape::Segment({-2, 0, 0}, {2, 0, 0}, 0.25f),
       WorldShape::Segment({0, 1, -2}, {0, 1, 2}, 0.25f), 0.5f},
      {"capsule end to box", WorldShape::Segment({0, 2, 0}, {0, 4, 0}, 0.5f), WorldShape::Box({0, 0, 0}, {1, 1, 1}),
       0.5f},
      {"capsule beside turned box", WorldShape::Segment({2, -3, 0}, {2, 3, 0}, 0.1f),
       WorldShape::Box({0, 0, 0}, {1, 1, 1}, turned), 2 - std::sqrt(2.0f) - 0.1f},
      {"box inside box", WorldShape::Box({0, 0, 0}, {3, 3, 3}), WorldShape::Box({0.5f, 0, 0}, {1, 1, 1}), 0},
      {"sphere touching box", WorldShape::Point({0, 2, 0}, 1), WorldShape::Box({0, 0, 0}, {1, 1, 1}), 0},
  };
  for (const DistanceCase& c : cases) {
    ShapeDistance d = ShapeQueries::Distance(c.a, c.b);
    // Overlapping cores and a distance below zero both count as a gap of 0, which is how the table
    // writes them.
    float measured = d.coresOverlap ? 0 : std::max(d.distance, 0.0f);
    EXPECT_NEAR(measured, c.distance, 1e-4f) << c.what;
    // The exact comparison works because the overlapping rows hold a literal 0.
    EXPECT_EQ(ShapeQueries::Overlap(c.a, c.b), c.distance == 0) << c.what;
  }
}

TEST(PhysicsShapes, ASweepFindsTheFirstTouchAndMissesWhatItPassesBeside) {
  WorldShape wall = WorldShape::Box({0, 0, 10}, {5, 5, 0.005f});
  // The wall's near face is at 10 - 0.005 = 9.995, and a sphere of radius 0.5 meets it at 9.495 of
  // the 20 units travelled.
  ShapeSweep through = ShapeQueries::Sweep(WorldShape::Point({0, 0, 0}, 0.5f), {0, 0, 20}, wall);
  ASSERT_TRUE(through.hit);
  EXPECT_NEAR(through.fraction * 20, 9.495f, 1e-3f);
  EXPECT_NEAR(through.normal.z, -1, 1e-4f);
  EXPECT_FALSE(through.startsTouching);

  // At x 6 the sphere reaches in to 5.5, while the wall ends at 5.
  EXPECT_FALSE(ShapeQueries::Sweep(WorldShape::Point({6, 0, 0}, 0.5f), {0, 0, 20}, wall).hit) << "passes beside";
  EXPECT_FALSE(ShapeQueries::Sweep(WorldShape::Point({0, 0, 0}, 0.5f), {0, 0, 9}, wall).hit) << "stops short";
  EXPECT_FALSE(ShapeQueries::Sweep(WorldShape::Point({0, 0, 0}, 0.5f), {0, 0, -20}, wall).hit) << "moves away";
  EXPECT_TRUE(ShapeQueries::Sweep(WorldShape::Point({0, 0, 10}, 0.5f), {0, 0, 1}, wall).startsTouching);
}
