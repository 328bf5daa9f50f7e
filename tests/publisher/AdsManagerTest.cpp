/*
 * Checks which bus events AdsManager raises for each rewarded placement, and that it raises none
 * while isRVready is false. Raises observes the bus for as long as it lives and writes each event
 * as text, so expected and actual sequences compare as plain string lists, arguments and order
 * included.
 */
#include <gtest/gtest.h>

#include <span>
#include <string_view>

#include "core/BusSystem.h"
#include "core/GameTypeNames.h"
#include "platform/scene/Engine.h"
#include "publisher/AdFakes.h"
#include "publisher/AdsManager.h"

using namespace GlamDash;

namespace {

// Every raise, written as "Event(args)".
class Raises : public RaiseObserver {
 public:
  // The bus is given this object's address and the destructor clears it again. Keep one alive at a
  // time: the end of an inner one would silence an outer one too.
  Raises() { BusSystem::SetRaiseObserver(this); }
  ~Raises() override { BusSystem::SetRaiseObserver(nullptr); }
  void OnRaise(std::string_view name, std::span<const RaiseArg> args) override {
    std::string written(name);
    written += "(";
    for (const RaiseArg& arg : args) {
      // A comma is needed unless the text still ends in the opening bracket, as in
      // "OnUpdateCurrency(Key,3)".
      if (written.back() != '(') written += ",";
      std::visit(
          [&](const auto& value) {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, int>) written += std::to_string(value);
            // The fraction is cut off, so 100.0 reads as "100", but 100.7 would read the same.
            if constexpr (std::is_same_v<V, float>) written += std::to_string(static_cast<int>(value));
            if constexpr (std::is_same_v<V, CurrencyType>) written += std::string(Platform::EnumName(value));
          },
          arg);
    }
    seen.push_back(written + ")");
  }
  std::vector<std::string> seen;
};

struct AdsManagerTest : ::testing::Test {
  // Bus subscriptions are not held by the engine alone, so they are cleared before the next test.
  void TearDown() override { BusSystem::ClearAll(); }
  Platform::Engine engine{GameTypesOptions()};
};

}  // namespace

TEST_F(AdsManagerTest, EachPlacementRaisesItsRewardInOrder) {
  struct Case {
    RewardedVideoPlacement placement;
    std::vector<std::string> raised;
  };
  const Case cases[] = {
      {RewardedVideoPlacement::Endgame, {"OnRewardedEndgame(3)"}},
      {RewardedVideoPlacement::Shop, {"OnRewardedShop(100)"}},
      {RewardedVideoPlacement::Chest, {"OnRewardedChest()", "OnUpdateCurrency(Key,3)"}},
      {RewardedVideoPlacement::ShopItem, {"OnRewardedShopItem()"}},
      {RewardedVideoPlacement::Bundle, {}},
  };
  // The test creates no dispatcher; Instance() supplies one on an object named AdsManager.
  AdsManager* dispatcher = AdsManager::Instance();
  ASSERT_NE(dispatcher, nullptr);
  EXPECT_EQ(dispatcher->Object().Name(), "AdsManager");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Platform::EnumName(c.placement)));
    // A new observer for each case, so seen starts empty.
    Raises raises;
    dispatcher->ShowRewardedVideo(c.placement);
    EXPECT_EQ(raises.seen, c.raised);
    EXPECT_EQ(dispatcher->currentPlacement, c.placement);
  }
}

TEST_F(AdsManagerTest, NothingIsGrantedWhileVideosMayNotBeDispatched) {
  AdsManager* dispatcher = AdsManager::Instance();
  dispatcher->isRVready = false;
  Raises raises;
  dispatcher->ShowRewardedVideo(RewardedVideoPlacement::Chest);
  EXPECT_TRUE(raises.seen.empty());
  // The refused request leaves the placement untouched: it still reads Endgame, not Chest.
  EXPECT_EQ(dispatcher->currentPlacement, RewardedVideoPlacement::Endgame);
}
