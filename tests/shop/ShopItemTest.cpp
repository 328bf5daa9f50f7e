/*
 * Drives single shop items through taps, videos and store purchases, and checks the price label,
 * the wallet, the stored preferences and what ends up worn. Each test starts its own catalogue on
 * the ShopScene fixture, acts on the items, then reads the result from the scene and from Prefs.
 * Ownership is stored as "ok" under type and id, such as "Hair|5", and watched videos as a number
 * under the same key with "|Ads" added. Tests that write these keys by hand restart afterwards, so
 * that the items start from them.
 */
#include <string>
#include <vector>

#include "core/BusRecorder.h"
#include "shop/ShopScene.h"

using GlamDash::BusSystem;

namespace {

using ShopItemTest = ShopScene;

// Watches a video to its end, successfully.
void WatchVideo(FakeAdService& ads) { ads.End(ads.completions.size() - 1, Platform::AdResult::Success); }

}  // namespace

TEST_F(ShopItemTest, LabelsAtCreationFollowTheCostType) {
  Start(Catalogue({{Type::Hair, 1, Cost::SC, 300},
                   {Type::Hair, 2, Cost::HC, 2.5f},
                   {Type::Hair, 3, Cost::RV, 3},
                   {Type::Hair, 4, Cost::RV, 2},
                   {Type::Hair, 5, Cost::IAP, 0},
                   {Type::Hair, 6, Cost::Key, 4}}));
  // Hair 3 has one of its three videos watched, hence "1/3" below; Hair 4 is owned, which outranks
  // its unpaid price of two videos.
  Prefs().SetInt("Hair|3|Ads", 1);
  Prefs().SetString("Hair|4", "ok");
  Prefs().Save();
  Restart();
  Shop().OpenShop();
  Step();
  struct Case {
    int id;
    std::string label;
    bool icon;
  };
  // Hair 6 keeps "old", the text ItemJson puts into every label, because a Key price writes no
  // label of its own.
  for (const Case& c : {Case{1, "300", true}, Case{2, "2.5", true}, Case{3, "1/3", true}, Case{4, "已获得", false},
                        Case{5, "超模套装解锁", true}, Case{6, "old", true}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Label(Type::Hair, c.id), c.label);
    EXPECT_EQ(Shown(PathOf(Type::Hair, c.id) + "/Price/Label/Image"), c.icon);
  }
  EXPECT_FALSE(Shown(PathOf(Type::Hair, 4) + "/Price")) << "an owned item shows no price tag";
  Platform::SceneObject& ownedVideo = Object(PathOf(Type::Hair, 4));
  EXPECT_FALSE(ownedVideo.GetComponent<GlamDash::RVButton>()->IsEnabled())
      << "an owned video item stays visible when no video is ready";
}

TEST_F(ShopItemTest, VideoPriceCountsWatchedVideosAcrossRestartsAndGrantsAtTheCost) {
  Start(Catalogue({{Type::Hair, 5, Cost::RV, 3}}));
  Shop().OpenShop();
  Step();
  Tap(Type::Hair, 5);
  WatchVideo(*ads);
  EXPECT_EQ(Label(Type::Hair, 5), "1/3");
  EXPECT_EQ(Prefs().GetInt("Hair|5|Ads"), 1);
  EXPECT_FALSE(Item(Type::Hair, 5).isUnlocked());

  Kill();  // the count was flushed with the video
  Shop().OpenShop();
  Step();
  EXPECT_EQ(Label(Type::Hair, 5), "1/3");
  Tap(Type::Hair, 5);
  ads->End(ads->completions.size() - 1, Platform::AdResult::Failed);
  EXPECT_EQ(Label(Type::Hair, 5), "1/3") << "a failed video counts nothing";
  // One video is already counted, so these two bring it to the cost: 1 + 2 = 3.
  for (int video = 0; video < 2; ++video) {
    Tap(Type::Hair, 5);
    WatchVideo(*ads);
  }
  EXPECT_EQ(Label(Type::Hair, 5), "已获得");
  EXPECT_EQ(Prefs().GetString("Hair|5"), "ok");
  EXPECT_EQ(Shop().currentEquipedItems[0], 5);
  EXPECT_TRUE(Framed(Type::Hair, 5));
}

TEST_F(ShopItemTest, AVideoPriceOfZeroOrOneIsPaidByTheFirstVideo) {
  Start(Catalogue({{Type::Dress, 1, Cost::RV, 0}, {Type::Dress, 2, Cost::RV, 1}}));
  Shop().OpenShop();
  Step();
  // A cost of 0 still takes one video: the item is not free, since isFree is left false.
  for (int id : {1, 2}) {
    SCOPED_TRACE(id);
    Tap(Type::Dress, id);
    WatchVideo(*ads);
    EXPECT_TRUE(Item(Type::Dress, id).isUnlocked());
    EXPECT_EQ(Shop().currentEquipedItems[1], id);
  }
}

TEST_F(ShopItemTest, CashPriceNeedsTheWholePrice) {
  Start(Catalogue({{Type::Hair, 1, Cost::SC, 300}, {Type::Hair, 2, Cost::HC, 50}}));
  Give(Cost::SC, 299);
  // The wallet may start with diamonds, so the amount is a difference: from 20 it would give 29
  // and land on 49, one short of the price.
  Give(Cost::HC, -Wallet().diamonds + 49);
  Shop().OpenShop();
  Step();
  Tap(Type::Hair, 1);
  EXPECT_EQ(LastHint(), "爱心不足");
  Tap(Type::Hair, 2);
  EXPECT_EQ(LastHint(), "钻石不足");
  EXPECT_EQ(Wallet().cash, 299);
  EXPECT_EQ(Wallet().diamonds, 49);
  EXPECT_FALSE(Item(Type::Hair, 1).isUnlocked());
  EXPECT_FALSE(Prefs().HasKey("Hair|1"));

  // 299 + 1 = 300, so a balance equal to the price is enough and leaves 0.
  Give(Cost::SC, 1);
  Tap(Type::Hair, 1);
  EXPECT_EQ(Wallet().cash, 0);
  EXPECT_TRUE(Item(Type::Hair, 1).isUnlocked());
  EXPECT_EQ(Shop().currentEquipedItems[0], 1);
  EXPECT_EQ(Label(Type::Hair, 1), "已获得");
  EXPECT_FALSE(Shown(PathOf(Type::Hair, 1) + "/Price"));
  Tap(Type::Hair, 1);
  EXPECT_EQ(Wallet().cash, 0) << "an owned item is worn, never bought again";
}

// The wallet flushes the price at once; without one transaction a kill
// right after it keeps the payment and loses the item.
TEST_F(ShopItemTest, APurchaseReachesTheDiskWholeOrNotAtAll) {
  for (bool killed : {true, false}) {
    SCOPED_TRACE(killed ? "killed after the price was taken" : "not killed");
    Start(Catalogue({{Type::Hair, 1, Cost::SC, 300}}));
    Give(Cost::SC, 300);
    Shop().OpenShop();
    Step();
    // Static because a member function of a local struct cannot use an automatic variable of the
    // enclosing test. Each round sets it anew, and null means that no kill is played.
    static Platform::Engine* dying = nullptr;
    dying = killed ? engine.get() : nullptr;
    struct KillAfterPayment {
      static void OnCoins() {
        if (dying != nullptr) dying->Prefs().Abandon();  // nothing later reaches the disk
      }
    };
    BusSystem::OnUpdateCoins.Subscribe(&KillAfterPayment::OnCoins);
    Tap(Type::Hair, 1);
    // Removed before Kill, because dying still points at the engine that Launch is about to
    // destroy.
    BusSystem::OnUpdateCoins.Unsubscribe(&KillAfterPayment::OnCoins);
    Kill();
    EXPECT_EQ(Wallet().cash, killed ? 300 : 0);
    EXPECT_EQ(Item(Type::Hair, 1).isUnlocked(), !killed);
    EXPECT_EQ(Shop().currentEquipedItems[0], killed ? 0 : 1);
    // Both rounds share the test's data folder. Without the wipe the second would begin with the
    // 300 cash kept by the first and end at 300 instead of 0.
    Prefs().DeleteAll();
    Prefs().Save();
  }
}

TEST_F(ShopItemTest, TapsThatBuyNothing) {
  Start(Catalogue({{Type::Hair, 1, Cost::IAP, 0, false, false, "shop1"},
                   {Type::Hair, 2, Cost::Key, 1},
                   {Type::Hair, 3, Cost::Skin, 1},
                   {Type::Bundle, 5, Cost::SC, 10}}));
  Give(Cost::Key, 5);
  Prefs().SetString("Bundle|5", "ok");
  Restart();
  Shop().OpenShop();
  Step();
  BusRecorder bus;
  int keys = Wallet().keys;

  Tap(Type::Hair, 2);
  Tap(Type::Hair, 3);
  EXPECT_EQ(bus.raises.size(), 0u) << "Key and Skin prices do nothing";
  EXPECT_EQ(Wallet().keys, keys);

  Shop().OpenTab(2);
  Tap(Type::Bundle, 5);
  EXPECT_EQ(LastHint(), "请前往商城搭配");
  EXPECT_EQ(bus.Count("OnShopEquip"), 0) << "an owned bundle is not worn";

  Shop().OpenTab(0);
  Tap(Type::Hair, 1);
  EXPECT_FALSE(Shown("Shop")) << "a paid offer leaves the shop";
  EXPECT_TRUE(Shown("Offers"));
  EXPECT_FALSE(Item(Type::Hair, 1).isUnlocked());
  // A purchase counts for an item only when the product matches its own iAPString, here "shop1".
  Item(Type::Hair, 1).CompleteIAP("shop2");
  EXPECT_FALSE(Item(Type::Hair, 1).isUnlocked());
  Item(Type::Hair, 1).CompleteIAP("shop1");
  EXPECT_TRUE(Item(Type::Hair, 1).isUnlocked());

  bus.Clear();
  Item(Type::Skin, 0).SelectItem(false);
  EXPECT_EQ(bus.raises.size(), 0u) << "the default skin is not worn from the shop";
  EXPECT_FALSE(Framed(Type::Skin, 0));
}
