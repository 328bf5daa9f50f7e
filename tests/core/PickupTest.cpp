/*
 * Tests the things a player picks up: clothing that slides and pops, currency that credits the
 * wallet through the bus, and coins that fly to a counter. The fixture builds a bare engine with a
 * game manager and a level object as parent for the pickups. Effects are observed from outside,
 * through recorded bus calls, the headless backend's vibrations and object references that turn
 * false on destruction. Time only moves when a test steps the engine, so durations are counted in
 * frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "core/BusRecorder.h"
#include "core/Coin.h"
#include "core/Collectible.h"
#include "core/Currency.h"
#include "core/GameManager.h"
#include "core/IAnalytics.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/haptics/Vibration.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

using namespace GlamDash;

namespace {

constexpr float kFrame = 1.0f / 60;

// The heroine's part of a pickup, as her trigger handling plays it: announce
// the item and make the pickup pop.
class Taker : public Platform::Component {
 protected:
  // Announces the item itself instead of calling Collect, so Collect's own guard does not apply
  // here. Only the collider being switched off by PopDestroy keeps a second contact from
  // announcing the item again.
  void OnTriggerEnter(Platform::Collider& other) override {
    auto* pickup = other.Object().GetComponent<Collectible>();
    if (pickup == nullptr) return;
    BusSystem::CallItemCollect(pickup->data);
    pickup->PopDestroy();
  }
};

struct PickupTest : ::testing::Test {
  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Log::TakeLines();
    Platform::SceneObject* manager = engine.CreateObject("GameManager");
    manager->AddComponent<NoAnalytics>();
    game = manager->AddComponent<GameManager>();
    level = engine.CreateObject("Level");
  }
  // The bus is static and would carry handlers over into the next test. The engine is still alive
  // at this point, as fixture members are destroyed after TearDown.
  void TearDown() override {
    BusSystem::ClearAll();
    Platform::Log::SetEchoToStderr(true);
  }

  Collectible& AddClothing(Platform::Vec3 at, bool moving = false, float moveTo = 0) {
    // The scope spans the whole set-up, so that the fields assigned after AddComponent are in
    // place when the component starts and builds its data from them.
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* object = engine.CreateObject("Dress", &level->GetNode());
    object->SetTag("Collectible");
    object->GetNode().SetLocalPosition(at);
    auto* pickup = object->AddComponent<Collectible>();
    pickup->type = CollectibleType::Dress;
    pickup->id = 3;
    pickup->isGood = true;
    pickup->isMoving = moving;
    pickup->moveTo = moveTo;
    object->AddComponent<Platform::Collider>();
    return *pickup;
  }
  Currency& AddCurrency(CurrencyType type, int value) {
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* object = engine.CreateObject("Money", &level->GetNode());
    auto* pickup = object->AddComponent<Currency>();
    pickup->type = type;
    pickup->value = value;
    object->AddComponent<Platform::Collider>();
    // Stands in for the burst effect, which starts hidden and is shown by Collect. It has to stay
    // the first child, because the test looks it up as Child(0).
    engine.CreateObject("Burst", &object->GetNode())->SetActive(false);
    return *pickup;
  }
  // Steps until the object is gone; the seconds it took, or none.
  std::optional<float> SecondsUntilGone(const Platform::ObjectRef& object, float limit) {
    // The reference is checked before each step, so t is the time already stepped: an object gone
    // after three steps gives 0.05 s. Reaching the limit gives no value, which tests also use to
    // show that an object stays.
    for (float t = 0; t < limit; t += kFrame) {
      if (!object) return t;
      engine.Step(kFrame);
    }
    return std::nullopt;
  }

  Platform::Engine engine;
  GameManager* game = nullptr;
  Platform::SceneObject* level = nullptr;
};

}  // namespace

TEST_F(PickupTest, APickupCarriesItsItemAndSlidesBackAndForth) {
  Collectible& pickup = AddClothing({-3.5f, 0, 20}, true, 3.5f);
  EXPECT_EQ(pickup.data, CollectibleData(CollectibleType::Dress, 3, true));
  Platform::Node& node = pickup.GetNode();
  // One leg from -3.5 to 3.5 takes 6 s. After 180 frames, or 3 s, the pickup is at 0, after 360 at
  // the far end, and after 720 back where it began.
  engine.Advance(180, kFrame);
  EXPECT_NEAR(node.LocalPosition().x, 0, 0.1f) << "linear: half way after half a leg";
  engine.Advance(180, kFrame);
  EXPECT_NEAR(node.LocalPosition().x, 3.5f, 0.1f);
  engine.Advance(360, kFrame);
  EXPECT_NEAR(node.LocalPosition().x, -3.5f, 0.1f) << "the next leg comes back";
  EXPECT_EQ(node.LocalPosition().z, 20);
}

TEST_F(PickupTest, APoppingPickupCannotBeTakenAgain) {
  BusRecorder bus;
  Collectible& pickup = AddClothing({0, 0, 0});
  // Taken while the pickup exists, since the plain reference above must not be used once the
  // object is destroyed.
  Platform::ObjectRef pickupObject(&pickup.Object());
  Platform::SceneObject* heroine = nullptr;
  {
    Platform::Engine::BuildScope scope(engine);
    heroine = engine.CreateObject("Heroine");
    heroine->GetNode().SetLocalPosition({0, 0, -2});
    heroine->AddComponent<Platform::Body>()->isKinematic = true;
    heroine->AddComponent<Platform::Collider>();
    heroine->AddComponent<Taker>();
  }
  // She runs through, back and through again while it pops.
  for (float z : {-2.0f, 0.0f, 2.0f, 0.0f, -2.0f, 0.0f}) {
    const Platform::Vec3& at = heroine->GetNode().LocalPosition();
    heroine->GetNode().SetLocalPosition({at.x, at.y, z});
    engine.Step(kFrame);
  }
  EXPECT_EQ(bus.Count("OnItemCollect"), 1);
  EXPECT_FALSE(pickup.Object().GetComponent<Platform::Collider>()->IsEnabled());
  pickup.Collect();
  EXPECT_EQ(bus.Count("OnItemCollect"), 1) << "not even by a direct call";
  std::optional<float> gone = SecondsUntilGone(pickupObject, 2);
  ASSERT_TRUE(gone.has_value());
  // 0.5 s less six frames leaves 0.4 s. The slack of three frames, 0.05 s, covers the steps before
  // the first contact.
  EXPECT_NEAR(*gone, 0.5f - 6 * kFrame, 3 * kFrame) << "the 0.5 s pop, begun six frames ago";
}

TEST_F(PickupTest, ALevelRemovedMidPopTakesThePickupWithIt) {
  BusRecorder bus;
  Collectible& pickup = AddClothing({0, 0, 0});
  Platform::ObjectRef pickupObject(&pickup.Object());
  pickup.Collect();
  // Twelve frames are 0.2 s, well inside the 0.5 s pop, so the tween is still running when the
  // level goes. The 60 frames after that run past the pop's planned end, where a leftover tween
  // would touch a destroyed object.
  engine.Advance(12, kFrame);
  EXPECT_TRUE(Platform::Tween::IsTweening(pickup.Object()));
  engine.Destroy(level);
  engine.Advance(60, kFrame);
  EXPECT_FALSE(pickupObject);
  EXPECT_EQ(bus.Count("OnItemCollect"), 1);
}

TEST_F(PickupTest, CurrencyPickupsCreditSoundAndVibrateByType) {
  struct Case {
    CurrencyType type;
    std::optional<SoundEffects> sound;
    bool canVibrate;
  };
  // The middle row switches vibration off, which shows that it follows the game's setting. A row
  // without a sound expects an empty list, so an unwanted sound fails as well.
  const Case cases[] = {
      {CurrencyType::SC, std::nullopt, true},
      {CurrencyType::HC, SoundEffects::Diamond, false},
      {CurrencyType::Key, SoundEffects::Key, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    game->canVibrate = c.canVibrate;
    Currency& pickup = AddCurrency(c.type, 5);
    EXPECT_EQ(pickup.data, CurrencyData(c.type, 5));
    // Created after the pickup and anew for each case, so that raises[0] is the first call made by
    // this Collect.
    BusRecorder bus;
    pickup.Collect();
    // The second call must do nothing: the checks below allow one credit, one sound at most and
    // one vibration.
    pickup.Collect();
    ASSERT_EQ(bus.Count("OnUpdateCurrency"), 1);
    EXPECT_EQ(std::get<CurrencyType>(bus.raises[0].args[0]), c.type);
    EXPECT_EQ(std::get<float>(bus.raises[0].args[1]), 5.0f);
    std::vector<SoundEffects> sounds;
    for (const BusRecorder::Raise& raise : bus.raises) {
      if (raise.name == "OnSoundPlay") sounds.push_back(std::get<SoundEffects>(raise.args[0]));
    }
    EXPECT_EQ(sounds, c.sound ? std::vector{*c.sound} : std::vector<SoundEffects>{});
    EXPECT_EQ(Platform::HeadlessBackend::Of(engine)->TakeVibrations(),
              c.canVibrate ? std::vector<std::string>{"short"} : std::vector<std::string>{});
    EXPECT_FALSE(pickup.Object().GetComponent<Platform::Collider>()->IsEnabled());
    EXPECT_TRUE(pickup.GetNode().Child(0)->Object().ActiveSelf()) << "the burst shows";
    Platform::ObjectRef pickupObject(&pickup.Object());
    EXPECT_TRUE(SecondsUntilGone(pickupObject, 1).has_value());
  }
}

TEST_F(PickupTest, EndOfLevelCoinsArriveSpreadOverTheRandomPause) {
  Platform::SceneObject* counter = engine.CreateObject("Counter");
  counter->GetNode().SetLocalPosition({500, 900, 0});
  std::vector<Platform::ObjectRef> coins;
  for (int i = 0; i < 10; ++i) {
    Platform::SceneObject* coin = engine.CreateObject("Coin");
    coin->GetNode().SetLocalPosition({100, 200, 0});
    Coin* flying = coin->AddComponent<Coin>();
    flying->InitEndLevel(counter);
    Platform::Vec3 burst = flying->firstWaveTarget;
    // The burst target lies within 200 units of the coin's start on x and y, upper bound excluded:
    // 100 gives -100 to 300 and 200 gives 0 to 400. Depth does not change.
    EXPECT_TRUE(burst.x >= -100 && burst.x < 300 && burst.y >= 0 && burst.y < 400 && burst.z == 0);
    coins.emplace_back(coin);
  }
  // A coin is destroyed in the frame it reaches the counter.
  std::vector<float> arrivals;
  // t starts at one frame because it is read after the step, so it is the time elapsed at the end
  // of that frame.
  for (float t = kFrame; t < 3 && !coins.empty(); t += kFrame) {
    engine.Step(kFrame);
    std::size_t flying = coins.size();
    std::erase_if(coins, [](const Platform::ObjectRef& coin) { return !coin; });
    // Adds the time once for each coin that vanished in this frame; going from 10 coins to 8 adds
    // it twice.
    arrivals.insert(arrivals.end(), flying - coins.size(), t);
  }
  ASSERT_EQ(arrivals.size(), 10u);
  auto [first, last] = std::minmax_element(arrivals.begin(), arrivals.end());
  // The flight takes 2 s without a pause and the random pause adds up to 0.5 s. The extra frames
  // absorb rounding to whole steps.
  EXPECT_GE(*first, 2.0f - kFrame);
  EXPECT_LE(*last, 2.5f + 2 * kFrame);
  EXPECT_GT(*last - *first, 0.1f) << "each coin waits its own random pause";
}

TEST_F(PickupTest, TheShortFlightHasNoPause) {
  Platform::SceneObject* counter = engine.CreateObject("Counter");
  Platform::SceneObject* coin = engine.CreateObject("Coin");
  coin->AddComponent<Coin>()->Init(counter);
  std::optional<float> gone = SecondsUntilGone(coin, 2);
  ASSERT_TRUE(gone.has_value());
  EXPECT_NEAR(*gone, 0.9f, 2 * kFrame);
}

TEST_F(PickupTest, ACoinWithNowhereToGoStays) {
  Platform::SceneObject* coin = engine.CreateObject("Coin");
  coin->AddComponent<Coin>()->InitEndLevel({});
  // 3 s is longer than the slowest flight of 2.5 s, so the coin is not merely late.
  EXPECT_FALSE(SecondsUntilGone(coin, 3).has_value());
  EXPECT_TRUE(Platform::Log::Contains("nothing to fly to"));
}
