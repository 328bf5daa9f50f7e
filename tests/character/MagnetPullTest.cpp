/*
 * Tests how the magnet pulls diamonds, using real engine frames and the game's bus. A test places
 * pickups, switches the pull on with CallMagnetActivate, runs frames and compares world positions:
 * a pulled diamond ends near the magnet, and one left alone keeps its coordinate. Other tests
 * check the life of the pull itself, which one sequence handle tracks through repeated activation,
 * a level load and hiding the node.
 */
#include <gtest/gtest.h>

#include "character/CharacterMagnet.h"
#include "core/BusSystem.h"
#include "core/Currency.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Collider.h"

using GlamDash::BusSystem;
using GlamDash::CurrencyType;

namespace {

constexpr float kFrame = 1.0f / 60;

// The magnet node at the origin with scale 1: the pull box reaches 3 units
// along every axis.
struct MagnetPullTest : ::testing::Test {
  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Engine::BuildScope scope(engine);
    magnetObject = engine.CreateObject("Magnet");
    magnet = magnetObject->AddComponent<CharacterMagnet>();
  }
  void TearDown() override {
    // The bus is shared by the whole process, so this magnet's listeners would otherwise reach
    // into the next test.
    BusSystem::ClearAll();
    Platform::Log::SetEchoToStderr(true);
  }

  Platform::SceneObject* Pickup(CurrencyType type, Platform::Vec3 at, const std::string& tag = "Currency") {
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* object = engine.CreateObject("Pickup");
    object->SetTag(tag);
    object->GetNode().SetLocalPosition(at);
    object->AddComponent<Currency>()->type = type;
    object->AddComponent<Platform::Collider>()->SetSize({0.2f, 0.2f, 0.2f});
    return object;
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) engine.Step(kFrame);
  }

  Platform::Engine engine;
  Platform::SceneObject* magnetObject = nullptr;
  CharacterMagnet* magnet = nullptr;
};

TEST_F(MagnetPullTest, OnlyDiamondsInsideTheBoxArePulled) {
  // With a volume 0.2 wide, this one spans 2.7 to 2.9 and lies inside the reach of 3; the next
  // spans 3.1 to 3.3 and misses it by 0.1.
  Platform::SceneObject* inside = Pickup(CurrencyType::HC, {2.8f, 0, 0});
  Platform::SceneObject* outside = Pickup(CurrencyType::HC, {3.2f, 0, 0});
  Platform::SceneObject* cash = Pickup(CurrencyType::SC, {1, 0, 0});
  Platform::SceneObject* key = Pickup(CurrencyType::Key, {0, 0, 1});
  Platform::SceneObject* untagged = Pickup(CurrencyType::HC, {0, 1, 0}, "Untagged");
  engine.Step(kFrame);
  BusSystem::CallMagnetActivate();
  Run(0.6f);
  EXPECT_LT(inside->GetNode().Position().Length(), 0.05f);
  EXPECT_FLOAT_EQ(outside->GetNode().Position().x, 3.2f) << "just outside the box edge";
  EXPECT_FLOAT_EQ(cash->GetNode().Position().x, 1);
  EXPECT_FLOAT_EQ(key->GetNode().Position().z, 1);
  EXPECT_FLOAT_EQ(untagged->GetNode().Position().y, 1);
}

TEST_F(MagnetPullTest, TheBoxGrowsWithTheNodeScale) {
  magnetObject->GetNode().SetLocalScale({2, 2, 2});
  // Scale 2 stretches the reach from 3 to 6, so 5.5 lies inside now and would be out of reach at
  // scale 1.
  Platform::SceneObject* diamond = Pickup(CurrencyType::HC, {5.5f, 0, 0});
  engine.Step(kFrame);
  BusSystem::CallMagnetActivate();
  Run(0.6f);
  EXPECT_LT(diamond->GetNode().Position().Length(), 0.05f);
}

TEST_F(MagnetPullTest, ADiamondHomesOntoTheMovingHeroine) {
  Platform::SceneObject* diamond = Pickup(CurrencyType::HC, {0, 0, 2.5f});
  engine.Step(kFrame);
  BusSystem::CallMagnetActivate();
  for (float t = 0; t < 1; t += kFrame) {
    magnetObject->GetNode().SetLocalPosition(magnetObject->GetNode().LocalPosition() + Platform::Vec3{0, 0, 5 * kFrame});
    engine.Step(kFrame);
  }
  // She has moved about 5 units by now. A diamond sent to where she stood at the start would be
  // about 5 units behind, so a gap below 1 shows that the moving target is followed.
  Platform::Vec3 gap = diamond->GetNode().Position() - magnetObject->GetNode().Position();
  EXPECT_LT(gap.Length(), 1.0f) << "trails her by a fraction of her 5 units a second";
}

TEST_F(MagnetPullTest, OneSequenceHoweverOftenItIsSwitchedOnAndNoneAfterALevelLoad) {
  engine.Step(kFrame);
  BusSystem::CallMagnetActivate();
  Platform::SequenceHandle first = magnet->magnetCor;
  BusSystem::CallMagnetActivate();
  EXPECT_EQ(magnet->magnetCor, first);
  EXPECT_TRUE(magnet->IsPulling());
  // Both the handle and the running sequence are checked: clearing the handle alone would leave
  // diamonds being pulled with nothing left to stop the pull by.
  BusSystem::CallNewLevelLoad();
  EXPECT_TRUE(magnet->magnetCor.IsNull());
  EXPECT_FALSE(engine.IsSequenceRunning(first));
  Platform::SceneObject* diamond = Pickup(CurrencyType::HC, {1, 0, 0});
  Run(0.6f);
  EXPECT_FLOAT_EQ(diamond->GetNode().Position().x, 1);
}

TEST_F(MagnetPullTest, SwitchingOnAgainAfterItsNodeWasHiddenStartsAFreshPull) {
  engine.Step(kFrame);
  BusSystem::CallMagnetActivate();
  magnetObject->SetActive(false);
  magnetObject->SetActive(true);
  BusSystem::CallMagnetActivate();
  EXPECT_TRUE(magnet->IsPulling()) << "a handle of a sequence that ended with its node must not block a new one";
}

}  // namespace

// A diamond looked at while far away must still be pulled once something
// brings its volume within reach: it moved, its parent moved, its volume
// grew, or it got a second volume.
TEST_F(MagnetPullTest, AFarDiamondIsPulledOnceItsVolumeComesWithinReach) {
  struct Case {
    const char* what;
    void (*change)(Platform::Engine&, Platform::SceneObject& diamond, Platform::SceneObject& holder);
  };
  // The magnet at the origin reaches to z 3 and the diamond starts at z 10. Moving it puts it at
  // 2; the parent's shift gives 10 - 8 = 2; a length of 18 centred on 10 begins at 1; a centre
  // offset of -8 lies at 2, for the first volume as for the added one.
  const Case cases[] = {
      {"moved", [](Platform::Engine&, Platform::SceneObject& diamond,
                   Platform::SceneObject&) { diamond.GetNode().SetLocalPosition({0, 0, 2}); }},
      {"its parent moved", [](Platform::Engine&, Platform::SceneObject&,
                              Platform::SceneObject& holder) { holder.GetNode().SetLocalPosition({0, 0, -8}); }},
      {"its volume grew", [](Platform::Engine&, Platform::SceneObject& diamond,
                             Platform::SceneObject&) { diamond.GetComponent<Platform::Collider>()->SetSize({1, 1, 18}); }},
      {"its volume moved", [](Platform::Engine&, Platform::SceneObject& diamond,
                              Platform::SceneObject&) { diamond.GetComponent<Platform::Collider>()->SetCenter({0, 0, -8}); }},
      {"a second volume", [](Platform::Engine& engine, Platform::SceneObject& diamond, Platform::SceneObject&) {
         Platform::Engine::BuildScope scope(engine);
         auto* second = diamond.AddComponent<Platform::Collider>();
         second->SetCenter({0, 0, -8});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Platform::SceneObject* holder = nullptr;
    Platform::SceneObject* diamond = nullptr;
    {
      Platform::Engine::BuildScope scope(engine);
      holder = engine.CreateObject("Holder");
      diamond = Pickup(CurrencyType::HC, {0, 0, 10});
      diamond->GetNode().SetParent(&holder->GetNode(), false);
    }
    engine.Step(kFrame);
    BusSystem::CallMagnetActivate();
    Run(0.2f);
    ASSERT_FLOAT_EQ(diamond->GetNode().Position().z, 10) << "out of reach at first";
    c.change(engine, *diamond, *holder);
    Run(0.6f);
    EXPECT_LT((diamond->GetNode().Position() - magnetObject->GetNode().Position()).Length(), 1.0f)
        << "pulled from 10 units to her";
    // The next case builds its own diamond, so the pull is stopped and this one removed along with
    // its holder.
    BusSystem::CallMagnetDeactivate();
    engine.Destroy(holder);
    engine.Step(kFrame);
  }
}
