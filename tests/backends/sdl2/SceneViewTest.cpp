#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "backends/sdl2/SceneDrawer.h"

using namespace Platform;
using namespace Platform::Sdl2;

namespace {

struct Case {
  const char* what;
  Vec3 centre;  // in the camera's own axes: right, up, ahead
  float radius;
  bool shown;
};

}  // namespace

// Pieces the camera cannot see are left out before software GL transforms
// them; one that shows even by an edge must never be. Checked the same for
// the run's camera and the end camera, which looks back along the track.
TEST(SceneViewTest, LeavesOutOnlyWhatLiesWhollyOutsideTheView) {
  // 60 degrees up and down on a portrait screen: at 10 ahead the view
  // reaches about 5.8 up and 3.2 to each side.
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, 0.5f, true},
      {"just inside the side", {3.0f, 0, 10}, 0.1f, true},
      {"beside the view", {5.0f, 0, 10}, 0.5f, false},
      {"big, centre outside, edge inside", {5.0f, 0, 10}, 2.5f, true},
      {"above the view", {0, 8.0f, 10}, 0.5f, false},
      {"just inside the top", {0, 5.5f, 10}, 0.1f, true},
      {"behind the camera", {0, 0, -3}, 0.5f, false},
      {"around the camera", {0, 0, -0.5f}, 1.0f, true},
      {"past the fog", {0, 0, 150}, 1.0f, false},
  };
  for (float yaw : {0.0f, 180.0f, 35.0f}) {
    CameraView camera;
    camera.present = true;
    camera.position = {1, 2, 3};
    camera.rotation = Quat::FromEuler({15, yaw, 0});
    camera.fieldOfView = 60;
    SceneDrawer::View view = SceneDrawer::View::Of(camera, {720, 1280});
    for (const Case& each : cases) {
      SCOPED_TRACE(testing::Message() << each.what << ", yaw " << yaw);
      Vec3 world = camera.position + camera.rotation.Rotate({1, 0, 0}) * each.centre.x +
                   camera.rotation.Rotate({0, 1, 0}) * each.centre.y + camera.rotation.Rotate({0, 0, 1}) * each.centre.z;
      EXPECT_EQ(view.Shows(world, each.radius, each.radius), each.shown);
    }
  }
}

// Below the height the horizon is found at, the sky is left to the clear:
// every pixel there must look downward, whichever way the camera turns,
// tips or rolls; just above it, at an edge, the view is level.
TEST(SceneViewTest, BelowTheHorizonFoundEveryPixelLooksDown) {
  const float tanHalfFov = std::tan(30.0f * 3.14159265f / 180.0f);
  const float aspect = 720.0f / 1280.0f;
  const Vec3 angles[] = {{20, 0, 0}, {19, 180, 0}, {0, 35, 0}, {-15, 0, 0}, {8, 60, 10}, {25, 0, -20}};
  for (const Vec3& euler : angles) {
    SCOPED_TRACE(testing::Message() << euler.x << ", " << euler.y << ", " << euler.z);
    Quat rotation = Quat::FromEuler(euler);
    Vec3 ahead = rotation.Rotate({0, 0, 1}), right = rotation.Rotate({1, 0, 0}), up = rotation.Rotate({0, 1, 0});
    float horizon = GlRenderer::HorizonOnScreen(ahead, right, up, tanHalfFov, aspect);
    auto height = [&](float x, float y) { return (ahead + right * (x * tanHalfFov * aspect) + up * (y * tanHalfFov)).y; };
    float highest = -1e9f;
    for (float x = -1; x <= 1.001f; x += 0.125f) {
      for (float y = -1; y < horizon - 1e-3f; y += 0.0625f) EXPECT_LT(height(x, y), 0) << "at " << x << ", " << y;
      highest = std::max(highest, height(x, horizon + 2e-3f));
    }
    if (horizon > -1 && horizon < 1) {
      EXPECT_GE(highest, 0) << "the band starts no higher than the horizon";
    }
  }
  // The run's camera, tipped 20 degrees down: level sits at tan 20 / tan 30 up the screen.
  Quat down = Quat::FromEuler({20, 0, 0});
  Vec3 ahead = down.Rotate({0, 0, 1});
  float expected = (ahead.y < 0 ? 1.0f : -1.0f) * std::tan(20.0f * 3.14159265f / 180.0f) / tanHalfFov;
  EXPECT_NEAR(GlRenderer::HorizonOnScreen(ahead, down.Rotate({1, 0, 0}), down.Rotate({0, 1, 0}), tanHalfFov, aspect),
              expected, 1e-4f);
  // Looking straight down there is no horizon to find: the sky covers the view.
  Quat steep = Quat::FromEuler({90, 0, 0});
  EXPECT_EQ(GlRenderer::HorizonOnScreen(steep.Rotate({0, 0, 1}), steep.Rotate({1, 0, 0}), steep.Rotate({0, 1, 0}),
                                        tanHalfFov, aspect),
            -1.0f);
}
