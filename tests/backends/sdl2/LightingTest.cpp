#include <gtest/gtest.h>

#include <cmath>

#include "backends/sdl2/GlRenderer.h"

using namespace Platform;
using namespace Platform::Sdl2;

// The end camera looks back along the track at the heroine and the judge: the
// side of them it sees must be lit as the heroine's back is during the run,
// whichever way the camera turns.
TEST(LightingTest, TheSideFacingTheCameraIsLitTheSameWhicheverWayItLooks) {
  const Vec3 light = Lighting{}.towardLight;
  const Vec3 run{0, 0, 1};
  const float litDuringRun = Vec3::Dot(GlRenderer::TowardLightFor(run, light), run * -1.0f);
  ASSERT_GT(litDuringRun, 0.2f) << "a camera looking ahead sees a lit side";
  EXPECT_NEAR(GlRenderer::TowardLightFor(run, light).x, light.x, 1e-5f) << "the run's light is as set";
  const Vec3 aheads[] = {{0, 0, -1}, {1, 0, 0}, {-0.6f, -0.3f, -0.74f}, {0.2f, -0.9f, 0.3f}};
  for (const Vec3& ahead : aheads) {
    SCOPED_TRACE(testing::Message() << ahead.x << ", " << ahead.y << ", " << ahead.z);
    Vec3 level = Vec3{ahead.x, 0, ahead.z}.Normalized();
    Vec3 turned = GlRenderer::TowardLightFor(ahead, light);
    EXPECT_NEAR(Vec3::Dot(turned, level * -1.0f), litDuringRun, 1e-4f);
    EXPECT_NEAR(turned.y, light.y, 1e-5f) << "as high above";
    EXPECT_NEAR(turned.Length(), 1, 1e-4f);
  }
}
