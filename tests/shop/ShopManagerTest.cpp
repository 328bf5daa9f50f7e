/*
 * Checks the shop as a whole: which outfit is worn and saved, how tabs, badges, random unlocks,
 * chest prizes and the tutorial behave, and what the shop's videos pay. The outfit is a list of
 * ten ids in which slot 0 is hair, 1 dress, 7 skin and 8 boy, and an id of 0 is the default. It is
 * saved as the ids joined by "|". Tests act through the fixture's taps or call the manager
 * directly, then compare this list, the frames, the preview character and the wallet.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/BusRecorder.h"
#include "core/Const.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "shop/ShopScene.h"

using GlamDash::BusSystem;

namespace {

struct ShopManagerTest : ShopScene {
  // The caller's items come first, then skins 1 to 8 and boys 1 to 3. Their own cost is 0, as the
  // tests get them through CompleteBuy, the random button or the chest. Catalogue adds a free
  // default with id 0 to both kinds, so there are nine skins in total.
  static std::vector<TestItem> WithSkinsAndBoys(std::vector<TestItem> extra = {}) {
    for (int id = 1; id <= 8; ++id) extra.push_back({Type::Skin, id, Cost::HC, 0, false, true});
    for (int id = 1; id <= 3; ++id) extra.push_back({Type::Guy, id, Cost::SC, 0, false, true});
    return Catalogue(extra);
  }
  std::string RandomPrice() const { return Object("Shop/RandomUnlock/Price").GetComponent<Platform::Text>()->GetText(); }
  std::string Saved() const { return Prefs().GetString(GlamDash::Const::SHOPEQUIPED_PREF); }
  // Lets the preview character's move finish.
  Platform::Vec3 PreviewAfterMove() {
    // 60 frames of 1/60 s make one second of game time, so the position read is where the move
    // ended, not a point along it.
    Step(60);
    return Object("Preview").GetNode().Position();
  }
};

void ExpectNear(const Platform::Vec3& a, const Platform::Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

}  // namespace

TEST_F(ShopManagerTest, FirstStartWearsDefaultsAndStoresNothing) {
  Start(Catalogue());
  EXPECT_EQ(Shop().currentEquipedItems, std::vector<int>(10, 0));
  EXPECT_FALSE(Prefs().HasKey(GlamDash::Const::SHOPEQUIPED_PREF));
  EXPECT_TRUE(Framed(Type::Hair, 0)) << "the saved outfit's items are framed at start";
  EXPECT_FALSE(Framed(Type::Skin, 0));
}

TEST_F(ShopManagerTest, ASavedEntryTheCatalogueHasNotWearsTheDefault) {
  Start(WithSkinsAndBoys({{Type::Dress, 3, Cost::SC, 10}}));
  // Slot 0 asks for hair 42, which the catalogue lacks, so it falls back to 0 and the log names
  // it. Dress 3 stays worn though nothing marks it as owned: being in the catalogue is enough.
  Prefs().SetString(GlamDash::Const::SHOPEQUIPED_PREF, "42|3|0|0|0|0|0|0|2|0");
  Prefs().Save();
  Restart();
  EXPECT_EQ(Shop().currentEquipedItems, (std::vector<int>{0, 3, 0, 0, 0, 0, 0, 0, 2, 0}));
  EXPECT_TRUE(Platform::Log::Contains("Hair 42"));
  EXPECT_TRUE(Framed(Type::Hair, 0));
}

TEST_F(ShopManagerTest, ADressTakesTheSkinOffAndASkinTakesTheOutfitOff) {
  Start(WithSkinsAndBoys({{Type::Dress, 3, Cost::SC, 10}, {Type::Hair, 2, Cost::SC, 10}}));
  Give(Cost::SC, 100);
  Shop().OpenShop();
  Step();
  Tap(Type::Hair, 2);
  Item(Type::Skin, 3).CompleteBuy();
  BusRecorder bus;
  Item(Type::Skin, 3).SelectItem(false);
  EXPECT_EQ(Shop().currentEquipedItems, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 3, 0, 0}));
  EXPECT_EQ(Saved(), "0|0|0|0|0|0|0|3|0|0");
  EXPECT_EQ(ShownBody(), 3);
  EXPECT_TRUE(Framed(Type::Skin, 3));
  EXPECT_TRUE(Framed(Type::Hair, 0));
  EXPECT_FALSE(Framed(Type::Hair, 2));
  EXPECT_GE(bus.Count("OnShopEquip"), 6) << "the outfit pieces are worn again, now their defaults";
  ExpectNear(PreviewAfterMove(), Shop().shopCharacterDefaultPosition);

  // Hair 2 took 10 of the 100 cash, so 90 is left and this tap both buys the dress and wears it.
  Tap(Type::Dress, 3);
  EXPECT_EQ(Shop().currentEquipedItems, (std::vector<int>{0, 3, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Saved(), "0|3|0|0|0|0|0|0|0|0");
  EXPECT_EQ(ShownBody(), 0);
  EXPECT_FALSE(Framed(Type::Skin, 3));
  EXPECT_TRUE(Framed(Type::Dress, 3));
  ExpectNear(PreviewAfterMove(), Shop().shopCharacterDressPosition);
  // The bodies are built in state "Run", so "Idle" shows that the shop set the state.
  EXPECT_EQ(Object("Preview/Body0").GetComponent<Platform::Animator>()->CurrentState(), "Idle");
}

TEST_F(ShopManagerTest, RandomSkinsCostMoreWithEveryOwnedSkinAndHideWhenAllAreOwned) {
  Start(WithSkinsAndBoys());
  Give(Cost::HC, 100000);
  Item(Type::Skin, 2).CompleteBuy();
  Item(Type::Skin, 6).CompleteBuy();
  Shop().OpenShop();
  Shop().OpenTab(1);
  EXPECT_TRUE(Shown("Shop/RandomUnlock"));
  EXPECT_TRUE(Shown("Shop/Free"));
  // The price fits 100 per owned skin: the default, 2 and 6 make 300, and one more makes 400.
  EXPECT_EQ(RandomPrice(), "300") << "3 of 9 skins owned, the default among them";
  EXPECT_EQ(Object("Shop/RandomUnlock/Icon").GetComponent<Platform::Image>()->SpriteName(), "diamond");
  int diamonds = Wallet().diamonds;
  TapRandomUnlock();
  EXPECT_EQ(Wallet().diamonds, diamonds - 300);
  EXPECT_EQ(RandomPrice(), "400");
  int owned = 0;
  for (int id = 1; id <= 8; ++id) owned += Item(Type::Skin, id).isUnlocked() ? 1 : 0;
  EXPECT_EQ(owned, 3);
  // Three of the eight are owned now, so five more unlocks take the last one and the button goes.
  // At 400 to 800 each they cost 3000, well within the diamonds given.
  for (int tap = 0; tap < 5; ++tap) TapRandomUnlock();
  EXPECT_FALSE(Shown("Shop/RandomUnlock"));

  Shop().OpenTab(2);
  EXPECT_EQ(RandomPrice(), "300") << "the boys' price, in cash";
  EXPECT_EQ(Object("Shop/RandomUnlock/Icon").GetComponent<Platform::Image>()->SpriteName(), "cash");
  EXPECT_FALSE(Shown("Shop/Free"));
}

// Possible when the last locked skin came from a chest while the tab stayed
// open: the price would be taken for nothing.
TEST_F(ShopManagerTest, ARandomUnlockWithNothingLockedTakesNoCurrency) {
  Start(WithSkinsAndBoys());
  Give(Cost::HC, 100000);
  Shop().OpenShop();
  Shop().OpenTab(1);
  // The tab is opened before the grants, and CompleteBuy does not refresh it, so the button is
  // still up. The ASSERT below stops the test if that changes, since the tap would then prove
  // nothing.
  for (int id = 1; id <= 8; ++id) Item(Type::Skin, id).CompleteBuy();
  ASSERT_TRUE(Shown("Shop/RandomUnlock"));
  int diamonds = Wallet().diamonds;
  TapRandomUnlock();
  EXPECT_EQ(Wallet().diamonds, diamonds);
  EXPECT_FALSE(Shown("Shop/RandomUnlock"));
}

TEST_F(ShopManagerTest, TooLittleForARandomUnlockTakesNothing) {
  Start(WithSkinsAndBoys());
  Give(Cost::SC, 299);
  Shop().OpenShop();
  Shop().OpenTab(2);
  Item(Type::Guy, 1).CompleteBuy();  // the price is now 600
  // Opening the tab again works out the price anew, so the tap sets 299 against 600.
  Shop().OpenTab(2);
  TapRandomUnlock();
  EXPECT_EQ(LastHint(), "爱心不足");
  EXPECT_EQ(Wallet().cash, 299);
  EXPECT_FALSE(Item(Type::Guy, 2).isUnlocked());
}

TEST_F(ShopManagerTest, TheChestsRareSkinStaysChosenUntilHandedOut) {
  Start(WithSkinsAndBoys());
  // The index counts from 0 and leaves out the default skin, so index 4 is the skin with id 5; -1
  // means that none is left. The draw is kept until the prize is handed out, which sets
  // foundPatternIndex back to -1.
  int chosen = Shop().GetAvailableRareSkinIndex();
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(Shop().GetAvailableRareSkinIndex(), chosen);

  Item(Type::Skin, chosen + 1).CompleteBuy();  // granted another way first
  BusRecorder bus;
  Shop().UnlockRandomRareSkin();
  EXPECT_EQ(Shop().currentEquipedItems[7], chosen + 1) << "the chest grants it again and wears it";
  EXPECT_EQ(bus.Count("OnShopClose"), 1);
  EXPECT_EQ(Shop().foundPatternIndex, -1);

  std::set<int> handedOut{chosen + 1};
  // Each pass asks for the index twice and relies on getting the same one, then hands that skin
  // out, which leaves one fewer locked until -1 ends the loop.
  while (Shop().GetAvailableRareSkinIndex() != -1) {
    int next = Shop().GetAvailableRareSkinIndex() + 1;
    EXPECT_FALSE(handedOut.count(next)) << "a new skin is drawn each time";
    handedOut.insert(next);
    Shop().UnlockRandomRareSkin();
  }
  EXPECT_EQ(handedOut.size(), 8u);
  int cash = Wallet().cash;
  Shop().UnlockRandomRareSkin();
  EXPECT_EQ(Wallet().cash, cash + 1000) << "with every skin owned the prize is cash";
}

TEST_F(ShopManagerTest, AChestPrizeOpenedUnaskedIsStillASkin) {
  Start(WithSkinsAndBoys());
  Shop().UnlockRandomRareSkin();
  EXPECT_GE(Shop().currentEquipedItems[7], 1);
  EXPECT_TRUE(Item(Type::Skin, Shop().currentEquipedItems[7]).isUnlocked());
}

TEST_F(ShopManagerTest, GetShopItemPrefersTheLockedFive) {
  Start(WithSkinsAndBoys());
  // Item 5 wins while it is locked; after that the answer is 1, another locked skin. SkinColor has
  // just its free default, so nothing is locked and the result is null.
  EXPECT_EQ(Shop().GetShopItem(Type::Skin).Get(), &Item(Type::Skin, 5));
  Item(Type::Skin, 5).CompleteBuy();
  EXPECT_EQ(Shop().GetShopItem(Type::Skin).Get(), &Item(Type::Skin, 1));
  EXPECT_EQ(Shop().GetShopItem(Type::SkinColor).Get(), nullptr);
}

TEST_F(ShopManagerTest, TheTutorialKeepsTheShopOnItsHairUntilOneIsBought) {
  Start(Catalogue({{Type::Hair, 1, Cost::SC, 10}, {Type::Hair, 2, Cost::SC, 10}, {Type::Dress, 1, Cost::SC, 10}}));
  Give(Cost::SC, 100);
  Game().isTutorial = true;
  Object("Tutorial").SetActive(true);
  Shop().OpenShop();
  Step();
  auto* scroll = Object("Shop/Scroll").GetComponent<Platform::ScrollView>();
  EXPECT_FALSE(scroll->IsEnabled());
  // The pointer marks hair 1 although hairs 7, 9 and 11 come before it in the catalogue; those are
  // sold as IAP.
  ExpectNear(Object("Tutorial/Pointer").GetNode().Position(), Object(PathOf(Type::Hair, 1)).GetNode().Position());
  EXPECT_EQ(Object("Tutorial").GetComponent<Platform::Animator>()->CurrentState(), "Tutorial_tap");

  ads->calls.clear();
  Shop().OpenTab(2);
  Shop().CloseShop();
  EXPECT_EQ(ads->calls, (std::vector<std::string>{"close banner", "open banner"})) << "only the banner calls";
  EXPECT_TRUE(Shown("Shop/Scroll/Content/Page0"));
  EXPECT_TRUE(Shown("Shop"));

  BusRecorder bus;
  Tap(Type::Dress, 1);
  EXPECT_EQ(bus.Count("OnTutorialDone"), 0);
  // Hair 2 ends the tutorial although the pointer marked hair 1.
  Tap(Type::Hair, 2);
  EXPECT_EQ(bus.Count("OnTutorialDone"), 1);
  EXPECT_FALSE(Game().isTutorial);
  EXPECT_FALSE(Shown("Tutorial"));
  EXPECT_TRUE(scroll->IsEnabled());
  Tap(Type::Hair, 1);
  EXPECT_EQ(bus.Count("OnTutorialDone"), 1) << "outside the tutorial a hair ends nothing";
  Shop().CloseShop();
  EXPECT_FALSE(Shown("Shop"));
  EXPECT_FALSE(Shown("Preview"));
}

TEST_F(ShopManagerTest, BadgesBeforeAndAfterTheFirstOpening) {
  Start(Catalogue({{Type::Hair, 1, Cost::SC, 300}}));
  EXPECT_TRUE(Shown("Badges/New"));
  // Switched on by hand: if currency changes already updated the badge, 10 cash against a price of
  // 300 would hide it.
  Object("Badges/Affordable").SetActive(true);
  Give(Cost::SC, 10);
  EXPECT_TRUE(Shown("Badges/Affordable")) << "left as it was until the first opening";

  Shop().OpenShop();
  EXPECT_FALSE(Shown("Badges/New"));
  Give(Cost::SC, 1);
  EXPECT_FALSE(Shown("Badges/Affordable"));
  // 10 + 1 + 289 = 300, exactly the price. The hairs sold as IAP have a cost of 0, yet they did
  // not light the badge at 11 cash.
  Give(Cost::SC, 289);
  EXPECT_TRUE(Shown("Badges/Affordable"));
  Restart();
  EXPECT_FALSE(Shown("Badges/New"));
  EXPECT_TRUE(Shown("Badges/Affordable"));
}

TEST_F(ShopManagerTest, TabsLightTheirIconAndShowTheirPage) {
  Start(WithSkinsAndBoys());
  Shop().OpenShop();
  for (int tab : {1, 2, 0}) {
    SCOPED_TRACE(tab);
    Shop().OpenTab(tab);
    for (int i = 0; i < 3; ++i) {
      std::string index = std::to_string(i);
      EXPECT_EQ(Object("Shop/Tab" + index).GetComponent<Platform::Image>()->SpriteName(), i == tab ? "on" : "off");
      EXPECT_EQ(Shown("Shop/Scroll/Content/Page" + index), i == tab);
    }
    EXPECT_EQ(Shown("Shop/RandomUnlock"), tab != 0);
  }
}

TEST_F(ShopManagerTest, TheShopsVideosGrantTheirRewards) {
  Start(Catalogue());
  int diamonds = Wallet().diamonds;
  Shop().RequestAdReward();
  ads->End(ads->completions.size() - 1, Platform::AdResult::Success);
  EXPECT_EQ(Wallet().diamonds, diamonds + 100);
  Shop().RequestAdChest();
  ads->End(ads->completions.size() - 1, Platform::AdResult::Failed);
  EXPECT_EQ(Wallet().keys, 0);
  Shop().RequestAdChest();
  ads->End(ads->completions.size() - 1, Platform::AdResult::Success);
  EXPECT_EQ(Wallet().keys, 3);
}

TEST_F(ShopManagerTest, RereadingOwnershipKeepsOneWearPerTap) {
  Start(Catalogue({{Type::Eyes, 1, Cost::SC, 10}}));
  Give(Cost::SC, 10);
  Shop().OpenShop();
  Tap(Type::Eyes, 1);
  // If rereading added another click listener each time, the tap below would raise OnShopEquip
  // three times instead of once.
  Shop().UpdateIsUnloocked();
  Shop().UpdateIsUnloocked();
  BusRecorder bus;
  Tap(Type::Eyes, 1);
  EXPECT_EQ(bus.Count("OnShopEquip"), 1) << "eyes wear nothing else again";

  Prefs().DeleteKey("Eyes|1");
  Shop().UpdateIsUnloocked();
  EXPECT_FALSE(Item(Type::Eyes, 1).isUnlocked());
  EXPECT_TRUE(Item(Type::Hair, 0).isUnlocked()) << "free items stay owned";
}
