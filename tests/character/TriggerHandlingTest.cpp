/*
 * Puts the heroine in touch with end lines, clothing, boys and hazards and checks what the contact
 * does. A test places a tagged object, calls Touch and then reads the events a BusRecorder caught,
 * the movement and inventory state, and the effects shown. Where the preparation raises events of
 * its own, the recorder is created after it. With followers in the list a hazard takes the
 * earliest one; without them it strikes her.
 */
#include "CharacterMovementTestScene.h"

using namespace GlamDash;

namespace {

class TriggerHandlingTest : public HeroineScene {};

}  // namespace

TEST_F(TriggerHandlingTest, ThreeGoodItemsWinTwoLoseAndTheLineActsOnce) {
  struct Case {
    int good;
    bool won;
    std::vector<SoundEffects> sounds;
  };
  const Case cases[] = {
      {3, true, {SoundEffects::Win}},
      {2, false, {SoundEffects::Lose, SoundEffects::Cry}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.good);
    BusSystem::CallNewLevelLoad();
    Wear(c.good);
    StartRun();
    // Created after the run has started, so that raises[0] is the level result, whose first
    // argument says whether she won.
    BusRecorder bus;
    Place("EndGame");
    Touch();
    ASSERT_EQ(bus.Count("OnLevelDone"), 1);
    EXPECT_EQ(std::get<bool>(bus.raises[0].args[0]), c.won);
    EXPECT_EQ(Sounds(bus), c.sounds);
    EXPECT_FALSE(movement->isPlaying);
    Place("EndGame");
    Touch();
    EXPECT_EQ(bus.Count("OnLevelDone"), 1) << "a second end line in the same level does nothing";
  }
}

TEST_F(TriggerHandlingTest, TheEndLineIsIgnoredOutsideARun) {
  BusRecorder bus;
  Place("EndGame");
  Touch();
  EXPECT_EQ(bus.Count("OnLevelDone"), 0) << "during the start wait";
}

TEST_F(TriggerHandlingTest, ABestStreakSpeedsHerUpUntilABadPickup) {
  BusRecorder bus;
  // She wears four types. The first three good pickups still leave a ratio below 1 and raise
  // OnMagnetDeactivate; the fourth brings it to 1 and raises OnMagnetActivate once.
  for (CollectibleType type : kWornTypes) {
    PlaceClothing(type, 1, true);
    Touch();
  }
  EXPECT_EQ(inventory->CorrectRatio(), 1.0f);
  EXPECT_TRUE(Shown(movement->bestParticle));
  EXPECT_FALSE(Shown(movement->smellEffect));
  EXPECT_EQ(movement->currentSpeed, 12);
  EXPECT_EQ(bus.Count("OnMagnetActivate"), 1);

  PlaceClothing(CollectibleType::Hair, 1, true);
  Touch();
  EXPECT_EQ(bus.Count("OnMagnetActivate"), 2) << "again, even while on";
  EXPECT_EQ(movement->currentSpeed, 12);
  std::vector<SoundEffects> sounds = Sounds(bus);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundEffects::Best), 2);

  // Replaces the good dress, so three of four pieces remain good: too few for the best streak but
  // enough to keep the smell away.
  PlaceClothing(CollectibleType::Dress, 0, false);
  Touch();
  EXPECT_FALSE(Shown(movement->bestParticle));
  EXPECT_EQ(bus.Count("OnMagnetDeactivate"), 4) << "three on the way up, one now";
  EXPECT_EQ(movement->currentSpeed, 10);
  EXPECT_FALSE(Shown(movement->smellEffect)) << "three good items are still worn";
}

TEST_F(TriggerHandlingTest, ABoyAlwaysPaysFiftyAndJoinsOnlyForHisItem) {
  struct Case {
    int askedId;
    bool joins;
  };
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.askedId);
    BusSystem::CallNewLevelLoad();
    engine.Step(kFrame);
    BusRecorder bus;
    GuyCollect& boy = PlaceBoy(CollectibleType::Dress, c.askedId);  // she wears the bad dress 0
    Platform::Vec3 where = boy.GetNode().Position();
    Touch();
    ASSERT_EQ(bus.Count("OnUpdateCurrency"), 1);
    EXPECT_EQ(std::get<CurrencyType>(bus.raises[0].args[0]), CurrencyType::SC);
    EXPECT_EQ(std::get<float>(bus.raises[0].args[1]), 50.0f);
    EXPECT_TRUE(boy.isCollected);
    EXPECT_EQ(movement->guyCollectList.size(), c.joins ? 1u : 0u);
    EXPECT_EQ(boy.Object().Parent() == movement->guyContainer.Get(), c.joins);
    std::vector<SoundEffects> sounds = Sounds(bus);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundEffects::Whistle), c.joins ? 1 : 0);
    if (!c.joins) {
      EXPECT_EQ(boy.GetNode().Position(), where) << "he stays where he is";
    }

    // Two frames are enough for his collider to go. Even set down on top of her he then raises no
    // second payment.
    engine.Advance(2, kFrame);
    EXPECT_EQ(boy.Object().GetComponent<Platform::Collider>(), nullptr);
    bus.Clear();
    boy.GetNode().SetPosition(heroine->GetNode().Position());
    engine.Advance(3, kFrame);
    EXPECT_EQ(bus.Count("OnUpdateCurrency"), 0) << "he cannot be met twice";
  }
}

TEST_F(TriggerHandlingTest, ARivalTakesOnlyTheEarliestFollower) {
  GuyCollect& first = Follower();
  GuyCollect& second = Follower();
  ASSERT_EQ(movement->guyCollectList.size(), 2u);
  // A copy, to show that a follower taken in her place spares her outfit.
  std::vector<CollectibleData> outfit = inventory->collectibleList;
  BusRecorder bus;
  Platform::SceneObject* rival = PlaceHazard("Enemy");
  Touch();
  ASSERT_EQ(movement->guyCollectList.size(), 1u);
  EXPECT_EQ(movement->guyCollectList[0].Get(), &second);
  EXPECT_EQ(first.Object().Parent(), rival);
  EXPECT_EQ(inventory->collectibleList, outfit);
  EXPECT_TRUE(Sounds(bus).empty());
  EXPECT_FALSE(Shown(movement->waterEffect));
}

TEST_F(TriggerHandlingTest, ARivalWithoutFollowersSoaksHerButKeepsEffectsAndSpeed) {
  for (CollectibleType type : kWornTypes) {
    PlaceClothing(type, 1, true);
    Touch();
  }
  // The pickups raise events of their own, among them OnMagnetDeactivate, so recording starts
  // after them. Being soaked takes her good pieces but, unlike a bad pickup, does not end the best
  // streak's effect, speed or magnet.
  BusRecorder bus;
  Platform::SceneObject* rival = PlaceHazard("Enemy");
  Touch();
  EXPECT_EQ(Sounds(bus), std::vector{SoundEffects::MeanLaugh});
  EXPECT_EQ(rival->GetComponent<Platform::Animator>()->CurrentState(), "GirlBucketThrow");
  EXPECT_EQ(inventory->CorrectCollected(), 0) << "back to the starting pieces";
  EXPECT_TRUE(Shown(movement->waterEffect));
  EXPECT_TRUE(Shown(movement->bestParticle));
  EXPECT_EQ(movement->currentSpeed, 12);
  EXPECT_EQ(bus.Count("OnMagnetDeactivate"), 0);
}

TEST_F(TriggerHandlingTest, MudAndRainWithoutFollowersSwitchOnTheirHiddenPickups) {
  struct Case {
    std::string tag;
    std::vector<SoundEffects> sounds;
  };
  for (const Case& c : {Case{"Mud", {SoundEffects::Splash}}, Case{"Rain", {}}}) {
    SCOPED_TRACE(c.tag);
    Platform::SceneObject* root = PlaceHazard(c.tag);
    Collectible& hidden = PlaceClothing(CollectibleType::Dress, 1, true, root);
    // Keeps the pickup out of her way, so the check sees only that the hazard switches its
    // collider on, not that she collects it.
    hidden.GetNode().SetLocalPosition({0, 0, 30});  // further up the track
    hidden.Object().GetComponent<Platform::Collider>()->SetEnabled(false);
    BusRecorder bus;
    Touch();
    EXPECT_EQ(Sounds(bus), c.sounds);
    EXPECT_TRUE(hidden.Object().GetComponent<Platform::Collider>()->IsEnabled());
  }
}

TEST_F(TriggerHandlingTest, MudAndRainSendTheEarliestFollowerWithHisScene) {
  struct Case {
    std::string tag;
    std::string anim;
    Platform::Vec3 spot;
  };
  for (const Case& c : {Case{"Mud", "Jacket", {1, 0, 1}}, Case{"Rain", "Umbrella", {1, 0, -0.45f}}}) {
    SCOPED_TRACE(c.tag);
    GuyCollect& boy = Follower();
    Platform::SceneObject* scene = engine.CreateObject("Scene", &boy.GetNode());
    scene->AddComponent<Platform::Animator>();
    scene->SetActive(false);
    // Both slots get the same object, so the animator state alone tells which scene was played.
    boy.animationObject0 = scene;
    boy.animationObject1 = scene;
    Platform::SceneObject* root = PlaceHazard(c.tag);
    Touch();
    EXPECT_TRUE(movement->guyCollectList.empty());
    EXPECT_EQ(boy.Object().Parent(), root);
    EXPECT_EQ(scene->GetComponent<Platform::Animator>()->CurrentState(), c.anim);
    // Forty frames give him time to reach his spot, which is measured relative to the hazard
    // because he has become its child.
    engine.Advance(40, kFrame);
    Platform::Vec3 at = boy.GetNode().LocalPosition();
    EXPECT_NEAR(at.x, c.spot.x, 1e-3f);
    EXPECT_NEAR(at.z, c.spot.z, 1e-3f);
  }
}

TEST_F(TriggerHandlingTest, HazardsAfterTheEndLineSkipTheVanishedFollowers) {
  Follower();
  Wear(3);
  StartRun();
  Place("EndGame");
  Touch();
  engine.Step(kFrame);
  // The entry stays in the list though its object is gone, so a hazard that took the front entry
  // unchecked would use an empty reference.
  ASSERT_EQ(movement->guyCollectList.size(), 1u);
  EXPECT_FALSE(movement->guyCollectList[0]) << "gone with the end line";
  BusRecorder bus;
  PlaceHazard("Mud");
  Touch();
  PlaceHazard("Enemy");
  Touch();
  EXPECT_EQ(Sounds(bus), (std::vector{SoundEffects::Splash, SoundEffects::MeanLaugh})) << "she meets them alone";
}

TEST_F(TriggerHandlingTest, OtherTagsAreIgnored) {
  BusRecorder bus;
  Place("Ground");
  Place("Magnet");
  Touch();
  // Looks for events of every kind, not just sounds, so a silent reaction on the bus would fail as
  // well.
  EXPECT_TRUE(bus.raises.empty());
}
