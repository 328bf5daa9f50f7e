/*
 * Sets up ordinary and virtual cameras, steps the engine and checks where the main camera ends up.
 * In a frame the shown virtual camera with the highest priority runs through its stages, its
 * extensions get a say after each, and the result goes to the main camera. A change to a virtual
 * camera therefore reaches the main one with the next Frame. When none is shown, the main camera
 * keeps the place its own node gives it. The remaining tests cover conversion between pixels and
 * world points, and which camera counts as the main one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/camera/CameraProjection.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/Camera.h"
#include "platform/ui/UiSystem.h"

using namespace Platform;

namespace {

// Holds the camera at one sideways position after the body stage, as the
// runner's camera lock does; writes down the stages it saw.
class HoldX : public CameraExtension {
 public:
  float x = 0;
  std::vector<CameraStage> stages;

 protected:
  void PostPipelineStageCallback(VirtualCamera&, CameraStage stage, CameraState& state, float) override {
    stages.push_back(stage);
    // Aim comes after Body, so a position changed here is the one the camera is aimed from.
    // Changing x after Aim would leave the camera turned for the old place.
    if (stage == CameraStage::Body) state.rawPosition.x = x;
  }
};

// Compares the length of the difference, so errors on the three axes count together.
bool Near(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) { return (a - b).Length() < tolerance; }

struct CameraFixture : ::testing::Test {
  Engine engine;
  Camera* steering = engine.CreateObject("SteeringCamera")->AddComponent<Camera>();  // first, but not the main one
  // Members are initialised in the order they are declared: the engine has to come first, and the
  // steering camera is made before this one. Finding this one as main therefore shows that the tag
  // counts for more than the order.
  Camera* main = MakeMain();

  Camera* MakeMain() {
    SceneObject* object = engine.CreateObject("Main Camera");
    object->SetTag(CameraSystem::kMainCameraTag);
    return object->AddComponent<Camera>();
  }
  VirtualCamera* Virtual(const std::string& name, int priority, const Vec3& at, bool shown = true) {
    SceneObject* object = engine.CreateObject(name);
    object->GetNode().SetLocalPosition(at);
    auto* camera = object->AddComponent<VirtualCamera>();
    camera->priority = priority;
    object->SetActive(shown);
    return camera;
  }
  Vec3 MainAt() const { return main->GetNode().Position(); }
  void Frame() { engine.Step(1.0f / 60); }
};

}  // namespace

TEST_F(CameraFixture, TheShownVirtualCameraWithTheHighestPriorityDrivesTheMainCamera) {
  VirtualCamera* start = Virtual("Start", 10, {0, 4, -8});
  VirtualCamera* run = Virtual("Run", 11, {0, 6, -10}, false);
  VirtualCamera* end = Virtual("End", 20, {0, 3, 126}, false);
  Frame();
  EXPECT_EQ(CameraSystem::MainCamera(engine), main);
  EXPECT_TRUE(Near(MainAt(), {0, 4, -8}));
  EXPECT_EQ(steering->GetNode().Position(), Vec3{}) << "only the main camera is driven";

  struct Move {
    VirtualCamera* camera;
    bool shown;
    const char* expected;
  };
  // The priorities are Start 10, Run 11 and End 20. Showing Run and then End takes over each time;
  // hiding End falls back to Run, and hiding Run falls back to Start.
  const Move moves[] = {{run, true, "Run"}, {end, true, "End"}, {end, false, "Run"}, {run, false, "Start"}};
  for (const Move& move : moves) {
    move.camera->Object().SetActive(move.shown);
    Frame();
    ASSERT_NE(CameraSystem::Of(engine).Driving(), nullptr);
    EXPECT_EQ(CameraSystem::Of(engine).Driving()->Object().Name(), move.expected);
    EXPECT_TRUE(Near(MainAt(), CameraSystem::Of(engine).Driving()->GetNode().Position()));
  }

  run->Object().SetActive(true);
  // This lowers Run from 11 to 10, a tie with Start. Run was shown last and wins; hiding and
  // showing Start again turns the tie round, although no priority changed.
  run->priority = start->priority;
  Frame();
  EXPECT_EQ(CameraSystem::Of(engine).Driving(), run) << "on equal priorities the one shown last";
  start->Object().SetActive(false);
  start->Object().SetActive(true);
  Frame();
  EXPECT_EQ(CameraSystem::Of(engine).Driving(), start);

  start->Object().SetActive(false);
  run->Object().SetActive(false);
  // No virtual camera stands at this place, so a main camera that was still being driven would
  // show up.
  main->GetNode().SetLocalPosition({1, 2, 3});
  Frame();
  EXPECT_EQ(MainAt(), (Vec3{1, 2, 3})) << "with none shown the main camera stays";
}

TEST_F(CameraFixture, AnExtensionRunsAfterEveryStageAndCanHoldTheCameraSideways) {
  SceneObject* heroine = engine.CreateObject("Heroine");
  VirtualCamera* follow = Virtual("Follow", 10, {0, 0, 0});
  follow->follow = heroine;
  follow->lookAt = heroine;
  follow->followOffset = {0, 3, -6};
  auto* hold = follow->Object().AddComponent<HoldX>();
  hold->x = 0.5f;
  Frame();
  // Looked at after exactly one frame, because the list grows by four stages with each.
  EXPECT_EQ(hold->stages,
            (std::vector<CameraStage>{CameraStage::Body, CameraStage::Aim, CameraStage::Noise, CameraStage::Finalize}));
  // Following puts the camera at the target plus the offset: for a heroine at {5.5, 0, 40} that is
  // {5.5, 3, 34}. The extension then replaces x with 0.5, so all three positions give the same
  // camera place.
  for (float x : {-5.5f, 0.0f, 5.5f}) {
    heroine->GetNode().SetLocalPosition({x, 0, 40});
    Frame();
    EXPECT_TRUE(Near(MainAt(), {0.5f, 3, 34})) << "steered to " << x;
    EXPECT_TRUE(Near(follow->GetNode().Position(), {0.5f, 3, 34}));
    Vec3 towards = (heroine->GetNode().Position() - MainAt()).Normalized();
    // Both vectors have length 1, so their dot product is 1 only when they point the same way.
    EXPECT_NEAR(Vec3::Dot(main->GetNode().Forward(), towards), 1, 1e-4f) << "still looks at her";
  }
  hold->SetEnabled(false);
  // The heroine still stands at x 5.5, and one frame without the hold is enough to bring the
  // camera back in line with her.
  Frame();
  EXPECT_TRUE(Near(MainAt(), {5.5f, 3, 34}));
}

TEST_F(CameraFixture, ScreenAndWorldConvertBothWays) {
  struct Case {
    Vec3 position;
    Vec3 euler;
    float fieldOfView;
    Vec3 screen;  // x, y in pixels, z the distance ahead
  };
  // The pixels belong to the default screen of 640 by 1136: {320, 568} is the centre, {0, 0} and
  // {640, 1136} are opposite corners.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, 60, {320, 568, 10}},
      {{0, 6, -10}, {25, 0, 0}, 60, {0, 0, 10}},
      {{3, 1, 2}, {10, 180, 0}, 40, {640, 1136, 4}},
      {{0, 20, 0}, {90, 0, 0}, 75, {100, 900, 20}},
      {{0, 6, -10}, {25, 0, 0}, 60, {200, 300, -10}}};  // the steering conversion's depth can be negative
  for (const Case& c : cases) {
    steering->GetNode().SetLocalPosition(c.position);
    steering->GetNode().SetLocalRotation(Quat::FromEuler(c.euler));
    steering->fieldOfView = c.fieldOfView;
    Vec3 world = CameraProjection::ScreenToWorldPoint(*steering, c.screen);
    // The round trip alone would also pass if both conversions shared a mistake; the checks of the
    // centre below tie them to the camera's real forward direction.
    EXPECT_TRUE(Near(steering->WorldToScreenPoint(world), c.screen, 1e-2f)) << c.screen.x << "," << c.screen.y;
  }
  steering->GetNode().SetLocalPosition({0, 6, -10});
  steering->GetNode().SetLocalRotation(Quat::FromEuler({25, 0, 0}));
  Vec3 ahead = steering->GetNode().Position() + steering->GetNode().Forward() * 10;
  EXPECT_TRUE(Near(CameraProjection::ScreenToWorldPoint(*steering, {320, 568, 10}), ahead)) << "the centre looks ahead";
  CameraRay ray = CameraProjection::ScreenPointToRay(*steering, {320, 568});
  EXPECT_TRUE(Near(ray.direction, steering->GetNode().Forward()));

  UiSystem::Of(engine).SetScreenSize({1080, 1920});
  Vec3 corner = CameraProjection::ScreenToWorldPoint(*steering, {1080, 1920, 10});
  EXPECT_TRUE(Near(steering->WorldToScreenPoint(corner), {1080, 1920, 10}, 1e-2f)) << "follows the screen size";
}

TEST_F(CameraFixture, TheMainCameraAttachedToANodeRidesWithItUntilAVirtualCameraIsShown) {
  VirtualCamera* end = Virtual("End", 20, {0, 3, 126}, false);
  SceneObject* heroine = engine.CreateObject("Heroine");
  main->GetNode().SetLocalPosition({0, 6, -10});
  // The second argument keeps the world position while the parent changes. The heroine is at the
  // origin, so the offset stays {0, 6, -10}, and her move to {2, 0, 50} carries the camera to {2,
  // 6, 40}.
  main->GetNode().SetParent(&heroine->GetNode(), true);
  EXPECT_TRUE(Near(MainAt(), {0, 6, -10})) << "keeps its world position";
  heroine->GetNode().SetLocalPosition({2, 0, 50});
  Frame();
  EXPECT_TRUE(Near(MainAt(), {2, 6, 40}));
  // The virtual camera sets a place in the world: the main camera lands on it exactly, though it
  // is still attached to the heroine at {2, 0, 50}.
  end->Object().SetActive(true);
  Frame();
  EXPECT_TRUE(Near(MainAt(), {0, 3, 126}));
}

// The first shown camera tagged "MainCamera" in scene order; failing that, the
// first shown one. Cameras are made in one order and placed in another.
TEST(CameraChoice, TheMainCameraIsTheTaggedOneElseTheFirstShownInSceneOrder) {
  struct Case {
    const char* name;
    std::vector<bool> tagged;  // in the order made; each is then moved to the front of the scene
    std::vector<bool> shown;
    int expected;  // in the order made; -1: none
  };
  const Case cases[] = {
      {"one tagged among untagged", {false, true, false}, {true, true, true}, 1},
      {"none tagged: the first in scene order", {false, false}, {true, true}, 1},
      {"two tagged: the first in scene order", {true, true, false}, {true, true, true}, 1},
      {"the tagged one hidden", {true, false}, {false, true}, 1},
      {"one camera, untagged", {false}, {true}, 0},
      {"every camera hidden", {true, false}, {false, false}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    std::vector<Camera*> cameras;
    for (std::size_t i = 0; i < c.tagged.size(); ++i) {
      SceneObject* object = engine.CreateObject("Camera" + std::to_string(i));
      if (c.tagged[i]) object->SetTag(CameraSystem::kMainCameraTag);
      cameras.push_back(object->AddComponent<Camera>());
      // Each new camera goes in front of the earlier ones, so three of them stand in the order 2,
      // 1, 0. That is why two tagged cameras, 0 and 1, give 1 as the answer.
      object->GetNode().SetSiblingIndex(0);
    }
    // Asking before the hiding means that an answer kept from this call would be wrong below if
    // its camera has been hidden since.
    EXPECT_NE(CameraSystem::MainCamera(engine), nullptr) << "asked once before any is hidden";
    for (std::size_t i = 0; i < c.shown.size(); ++i) cameras[i]->Object().SetActive(c.shown[i]);
    Camera* expected = c.expected >= 0 ? cameras[static_cast<std::size_t>(c.expected)] : nullptr;
    EXPECT_EQ(CameraSystem::MainCamera(engine), expected);
  }
}
