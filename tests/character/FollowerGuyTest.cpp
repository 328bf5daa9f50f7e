/*
 * Checks a single follower from his request to his farewell, without the game scene or the
 * heroine. SetUp builds him by hand, and the tests call his methods directly: a first engine step
 * lets him pick his request and controller, Collect settles whether he joins, and PlayAnimatin or
 * EndFollow ends his time as a runner. Results are read from the current animator states and from
 * which child objects are shown.
 */
#include <gtest/gtest.h>

#include "character/GuyCollect.h"
#include "core/BusSystem.h"
#include "core/Collectible.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/animation/Animator.h"

using GlamDash::CollectibleType;

namespace {

// A boy as the levels build him: bubble with icons, an effect, his model
// with its controller, and the two hazard models, hidden.
struct FollowerGuyTest : ::testing::Test {
  // Two tests call this again inside their loops. The engine is not rebuilt, so a further boy is
  // added to it and the pointers move on to the newest one; icons has to be cleared or it would
  // still hold the previous boy's.
  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Log::TakeLines();
    icons.clear();
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* root = engine.CreateObject("Guy");
    bubble = engine.CreateObject("Bubble", &root->GetNode());
    for (int i = 0; i < 3; ++i) {
      Platform::SceneObject* icon = engine.CreateObject("Icon", &bubble->GetNode());
      auto* item = icon->AddComponent<GlamDash::Collectible>();
      // Gives Dress 3, Dress 4 and Hair 4. He asks for Dress 4 below, so the first icon differs in
      // ID only, the last in type only, and just the middle one matches on both.
      item->type = i == 2 ? CollectibleType::Hair : CollectibleType::Dress;
      item->id = i == 2 ? 4 : 3 + i;
      icons.push_back(icon);
    }
    particle = engine.CreateObject("Particle", &root->GetNode());
    model = engine.CreateObject("Model", &root->GetNode());
    // The controller sits one level below the model, since he is expected to hide himself by
    // switching off the parent of his controller.
    Platform::SceneObject* rig = engine.CreateObject("Rig", &model->GetNode());
    anim = rig->AddComponent<Platform::Animator>();
    umbrella = engine.CreateObject("Umbrella", &root->GetNode());
    umbrellaAnim = umbrella->AddComponent<Platform::Animator>();
    umbrella->SetActive(false);
    jacket = engine.CreateObject("Jacket", &root->GetNode());
    jacketAnim = jacket->AddComponent<Platform::Animator>();
    jacket->SetActive(false);
    guy = root->AddComponent<GuyCollect>();
    guy->id = 4;
    guy->type = CollectibleType::Dress;
    for (Platform::SceneObject* icon : icons)
      guy->requestList.emplace_back(icon->GetComponent<GlamDash::Collectible>());
    guy->requestBubble = bubble;
    guy->goodParticle = particle;
    guy->animationObject0 = umbrella;
    guy->animationObject1 = jacket;
  }
  void TearDown() override {
    GlamDash::BusSystem::ClearAll();
    Platform::Log::SetEchoToStderr(true);
  }

  Platform::Engine engine;
  GuyCollect* guy = nullptr;
  Platform::SceneObject* bubble = nullptr;
  std::vector<Platform::SceneObject*> icons;
  Platform::SceneObject* particle = nullptr;
  Platform::SceneObject* model = nullptr;
  Platform::Animator* anim = nullptr;
  Platform::SceneObject* umbrella = nullptr;
  Platform::Animator* umbrellaAnim = nullptr;
  Platform::SceneObject* jacket = nullptr;
  Platform::Animator* jacketAnim = nullptr;
};

TEST_F(FollowerGuyTest, HeAsksForAGoodItemAndHisBubbleShowsOnlyThatOne) {
  engine.Step(1.0f / 60);
  EXPECT_EQ(guy->data, GlamDash::CollectibleData(CollectibleType::Dress, 4, true));
  EXPECT_EQ(guy->mainAnim.Get(), anim) << "the controller of his shown model, not a hidden hazard model";
  EXPECT_FALSE(icons[0]->ActiveSelf()) << "same type, other ID";
  EXPECT_TRUE(icons[1]->ActiveSelf());
  EXPECT_FALSE(icons[2]->ActiveSelf()) << "same ID, other type";
}

TEST_F(FollowerGuyTest, TheFirstMeetingDecidesAndASecondChangesNothing) {
  struct Case {
    bool first;
    const char* state;
    bool particleShown;
  };
  for (Case c : {Case{true, "Male Running", true}, Case{false, "Male Disapoint", false}}) {
    // gtest has already run SetUp once, so the first case works with the second boy in the engine
    // and the second case with the third.
    SetUp();
    engine.Step(1.0f / 60);
    guy->Collect(c.first);
    // The opposite answer, so a second meeting that took effect would show in the state and the
    // particle.
    guy->Collect(!c.first);
    EXPECT_TRUE(guy->isCollected);
    EXPECT_EQ(anim->CurrentState(), c.state);
    EXPECT_EQ(particle->ActiveSelf(), c.particleShown);
    EXPECT_FALSE(bubble->ActiveSelf()) << "hidden whether he joins or not";
    EXPECT_TRUE(model->ActiveSelf()) << "a refused boy stays where he is";
  }
}

TEST_F(FollowerGuyTest, ABoughtFollowerShieldsWithoutBubbleAndRunsWhenTheRunStarts) {
  engine.Step(1.0f / 60);
  particle->SetActive(false);
  guy->SpawnGuy();
  EXPECT_TRUE(particle->ActiveSelf());
  EXPECT_FALSE(bubble->ActiveSelf());
  // Being bought does not count as the first meeting; otherwise the Collect below would be ignored
  // and he would not run.
  EXPECT_FALSE(guy->isCollected);
  guy->Collect(true);
  EXPECT_EQ(anim->CurrentState(), "Male Running");
}

TEST_F(FollowerGuyTest, EachHazardSwapsHisModelForItsOwnScene) {
  struct Case {
    const char* anim;
    bool umbrellaShown;
    bool jacketShown;
  };
  for (Case c : {Case{"Umbrella", true, false}, Case{"Jacket", false, true}}) {
    SetUp();
    engine.Step(1.0f / 60);
    guy->Collect(true);
    guy->PlayAnimatin(c.anim);
    EXPECT_FALSE(particle->ActiveSelf());
    EXPECT_FALSE(model->ActiveSelf()) << "his ordinary model is the parent of his controller";
    EXPECT_EQ(umbrella->ActiveSelf(), c.umbrellaShown);
    EXPECT_EQ(jacket->ActiveSelf(), c.jacketShown);
    Platform::Animator* played = c.umbrellaShown ? umbrellaAnim : jacketAnim;
    EXPECT_EQ(played->CurrentState(), c.anim);
  }
}

TEST_F(FollowerGuyTest, EndFollowBlowsAKissAndDropsTheEffect) {
  engine.Step(1.0f / 60);
  guy->Collect(true);
  guy->EndFollow();
  EXPECT_EQ(anim->CurrentState(), "Male Blow Kiss");
  EXPECT_FALSE(particle->ActiveSelf());
}

}  // namespace
