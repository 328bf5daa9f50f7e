#include <gtest/gtest.h>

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
