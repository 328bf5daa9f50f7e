/*
 * Drives the heroine through a level start, steering, model changes, a reload and a bought
 * follower, and checks where she stands and what she shows. Touches queued on the input system
 * take effect when the engine steps, so those tests queue first and step after; two others call
 * the touch handlers directly with world positions and see the move at once. The steering camera
 * stands still, which keeps the mapping from pixels to lane positions from shifting as she runs.
 */
#include "CharacterMovementTestScene.h"

#include "platform/input/InputSystem.h"
#include "platform/camera/Camera.h"

using namespace GlamDash;

namespace {

class CharacterMovementTest : public HeroineScene {
 protected:
  void SetUp() override {
    // Must come first: it builds the scene and sets movement, which is used below.
    HeroineScene::SetUp();
    // The main camera rides with her once she runs; the steering one stands still.
    engine.CreateObject("MainCamera")->AddComponent<Platform::Camera>();
    Platform::SceneObject* camera = engine.CreateObject("SteeringCamera");
    camera->GetNode().SetLocalPosition({0, 5, -10});
    movement->dummmyCam = camera->AddComponent<Platform::Camera>();
  }
  Platform::InputSystem& Input() { return Platform::InputSystem::Of(engine); }
  void Queue(int finger, Platform::TouchPhase phase, float x) {
    ASSERT_EQ(Input().QueueTouch({finger, phase, {x, 500}}), "");
  }
  float X() const { return heroine->GetNode().LocalPosition().x; }
  // Signed, so a left lean reads negative.
  float Yaw() const {
    float yaw = movement->currentCharacter->GetNode().LocalRotation().ToEuler().y;
    // An angle above 180 is a left turn: 350 becomes -10, while 10 stays 10.
    return yaw > 180 ? yaw - 360 : yaw;
  }
};

}  // namespace

TEST_F(CharacterMovementTest, SheWalksStraightAtWalkSpeedOnceTheWaitEnds) {
  EXPECT_EQ(heroine->GetNode().LocalPosition(), (Platform::Vec3{0, 0.5f, 0}));
  BusSystem::CallNewLevelStart();
  Queue(0, Platform::TouchPhase::Began, 300);
  Queue(0, Platform::TouchPhase::Moved, 900);
  // 60 frames are 1 s and she still waits; the 31 more below make about 1.52 s, by which time the
  // wait is over.
  engine.Advance(60, kFrame);
  EXPECT_FALSE(movement->isPlaying);
  EXPECT_EQ(X(), 0) << "touches during the start wait are ignored";
  EXPECT_EQ(heroine->GetNode().LocalPosition().z, 0);
  engine.Advance(31, kFrame);
  ASSERT_TRUE(movement->isPlaying);
  EXPECT_TRUE(HeroineAnim().IsTriggerSet("StartRun"));
  EXPECT_FALSE(heroine->GetComponent<Platform::Body>()->isKinematic);
  float z = heroine->GetNode().LocalPosition().z;
  engine.Advance(60, kFrame);
  // 60 frames at 10 units a second.
  EXPECT_NEAR(heroine->GetNode().LocalPosition().z - z, 10, 1e-3f);
  EXPECT_EQ(X(), 0) << "the finger held since the wait does not steer";
  // This is 2 pixels from the last sample at 900; measured from the touch-down at 300 it would be
  // 602.
  Queue(0, Platform::TouchPhase::Moved, 902);
  engine.Step(kFrame);
  EXPECT_GT(std::abs(X()), 0.0f);
  EXPECT_LT(std::abs(X()), 0.1f) << "its first sample starts the drag: two pixels move her a little";
}

TEST_F(CharacterMovementTest, OnlyTheFirstTouchSteersAndTheLaneClampsInTheSameFrame) {
  StartRun();
  Queue(0, Platform::TouchPhase::Began, 500);
  Queue(1, Platform::TouchPhase::Began, 500);
  engine.Step(kFrame);
  Queue(1, Platform::TouchPhase::Moved, 1000);
  engine.Step(kFrame);
  EXPECT_EQ(X(), 0) << "the second finger does not steer";
  // A drag of 1500 pixels in one frame would carry her out of the lane, so she must end exactly at
  // its edge, 5.5 from the middle.
  Queue(0, Platform::TouchPhase::Moved, 2000);
  engine.Step(kFrame);
  EXPECT_FLOAT_EQ(std::abs(X()), 5.5f);
  Queue(0, Platform::TouchPhase::Ended, 2000);
  engine.Step(kFrame);
  EXPECT_EQ(Yaw(), 0) << "the lean ends with the touch";
  // The second finger, left down, steers from where it is now.
  float before = X();
  // This frame lets the second finger take over at 1000, so the move to 998 counts as 2 pixels and
  // not as 498 from where it went down.
  engine.Step(kFrame);
  Queue(1, Platform::TouchPhase::Moved, 998);
  engine.Step(kFrame);
  EXPECT_LT(std::abs(X() - before), 0.1f) << "two pixels of the second finger move her a little";
}

TEST_F(CharacterMovementTest, ABlockedStepIsDroppedButTheLeanKept) {
  {
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* wall = engine.CreateObject("Wall");
    wall->SetLayer(9);
    wall->GetNode().SetPosition(heroine->GetNode().Position() + Platform::Vec3{-2, 1, 0});
    wall->AddComponent<Platform::Collider>()->isTrigger = false;
  }
  engine.Step(kFrame);
  // The handlers take world positions, so no camera is involved. Finger steps are tripled: -0.2
  // would move her by -0.6 if the wall did not block it.
  movement->HandleTouchBegan({0, 0, 0});
  movement->HandleTouchMoved({-0.2f, 0, 0});
  EXPECT_EQ(X(), 0) << "the wall is within reach on her left";
  EXPECT_LT(Yaw(), 0) << "she still leans left";
  // The start position follows the finger even though she did not move. That is why going back to
  // 0 below moves her right by 0.2 * 3 = 0.6 instead of by nothing.
  EXPECT_EQ(movement->startPos, -0.2f) << "the blocked step is not stored";
  movement->HandleTouchMoved({0, 0, 0});
  EXPECT_NEAR(X(), 0.6f, 1e-5f) << "the way right is free";
}

TEST_F(CharacterMovementTest, TinyStepsEaseTheLeanBack) {
  movement->HandleTouchBegan({0, 0, 0});
  // Thirty steps of 0.1, tripled, take her to about 9, past the lane edge at 5.5: the handler
  // itself does not clamp, which is why the last small step can still move her.
  for (int i = 1; i <= 30; ++i) movement->HandleTouchMoved({0.1f * static_cast<float>(i), 0, 0});
  float leaned = Yaw();
  EXPECT_GT(leaned, 0);
  float x = X();
  // A step of 0.01, a tenth of those before it, moves her by 0.03 but lets the lean shrink.
  movement->HandleTouchMoved({3.01f, 0, 0});
  EXPECT_NEAR(X() - x, 0.03f, 1e-4f) << "the tiny step still moves her";
  EXPECT_LT(Yaw(), leaned);
}

TEST_F(CharacterMovementTest, ModelSelectionFollowsOutfitAndSkinOnly) {
  struct Case {
    CollectibleType type;
    int id;
    int model;
  };
  // Each row starts from the model the previous one left. After skin 1, the next four types must
  // keep model 1 although their id is 0; shoes bring back the base model although their id is 4,
  // and an unknown skin leaves that in place.
  const Case cases[] = {
      {CollectibleType::Skin, 1, 1},      {CollectibleType::Eyes, 0, 1},     {CollectibleType::SkinColor, 0, 1},
      {CollectibleType::Guy, 0, 1},       {CollectibleType::Bundle, 0, 1},   {CollectibleType::Shoes, 4, 0},
      {CollectibleType::Skin, 9, 0},  // no such model: logged, unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    BusSystem::CallShopEquip(c.type, c.id);
    Platform::SceneObject* shown = movement->characterList[static_cast<std::size_t>(c.model)].Get();
    EXPECT_EQ(movement->currentCharacter.Get(), shown);
    EXPECT_EQ(movement->anim.Get(), shown->GetComponent<Platform::Animator>());
    // Exactly one model may be active.
    for (const Platform::ObjectRef& model : movement->characterList) EXPECT_EQ(model->ActiveSelf(), model.Get() == shown);
  }
  EXPECT_TRUE(Platform::Log::Contains("no character model 9"));
}

TEST_F(CharacterMovementTest, LevelLoadPutsHerBackAndCries) {
  StartRun();
  Follower();
  // Set by hand so that the load has a trigger to clear.
  HeroineAnim().SetTrigger("Win");
  BusRecorder bus;
  BusSystem::CallNewLevelLoad();
  EXPECT_FALSE(movement->isPlaying);
  EXPECT_EQ(heroine->GetNode().LocalPosition(), (Platform::Vec3{0, 0.5f, 0}));
  EXPECT_FALSE(HeroineAnim().IsTriggerSet("Win"));
  EXPECT_EQ(HeroineAnim().CurrentState(), "Cry");
  EXPECT_TRUE(movement->guyCollectList.empty());
  EXPECT_EQ(Sounds(bus), std::vector{SoundEffects::Cry});
  EXPECT_TRUE(Shown(movement->smellEffect));
  // The list must be empty at once, but the container is checked a frame later.
  engine.Step(kFrame);
  EXPECT_EQ(movement->guyContainer->GetNode().ChildCount(), 0);
}

TEST_F(CharacterMovementTest, ABoughtFollowerWaitsBehindHerUntilTheRunStarts) {
  {
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* original = engine.CreateTemplate("BoughtGuy");
    original->AddComponent<Platform::Animator>();
    original->AddComponent<GuyCollect>();
    engine.CreateObject("Bubble", &original->GetNode());
    original->GetComponent<GuyCollect>()->requestBubble = &original->GetNode().Child(0)->Object();
    original->AddComponent<Platform::Collider>();
    movement->guyToSpawn = original;
  }
  BusSystem::CallGuySpawn();
  ASSERT_EQ(movement->guyCollectList.size(), 1u);
  GuyCollect* guy = movement->guyCollectList[0].Get();
  ASSERT_NE(guy, nullptr);
  EXPECT_EQ(guy->Object().Parent(), movement->guyContainer.Get());
  Platform::Vec3 at = guy->GetNode().LocalPosition();
  // The spot may vary, so the check is a range: up to 1 to either side of her and 2 to 3 behind.
  EXPECT_TRUE(at.x >= -1 && at.x <= 1 && at.y == 0 && at.z >= -3 && at.z <= -2);
  EXPECT_FALSE(guy->requestBubble->ActiveSelf());
  engine.Step(kFrame);
  EXPECT_EQ(guy->Object().GetComponent<Platform::Collider>(), nullptr) << "never a pickup";
  BusSystem::CallNewLevelStart();
  // The same timing as her own start wait: after 60 frames he still stands, after 91 he runs with
  // her.
  engine.Advance(60, kFrame);
  EXPECT_FALSE(guy->isCollected);
  engine.Advance(31, kFrame);
  EXPECT_TRUE(guy->isCollected);
  EXPECT_EQ(guy->mainAnim->CurrentState(), GuyCollect::RunningState);
}
