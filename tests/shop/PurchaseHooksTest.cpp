/*
 * Checks what a completed purchase sets off beyond owning the item: pieces worn, ads removed,
 * preferences written and bus events raised. Each test starts a shop from the same small
 * catalogue, buys by tap or by calling CompleteBuy, then looks at the worn list, the preferences
 * and the scene. Where events are counted, the recorder is created after the shop is open, so
 * opening it does not add to them.
 */
#include <string>
#include <vector>

#include "core/BusRecorder.h"
#include "core/Const.h"
#include "shop/ShopScene.h"

using GlamDash::BusSystem;
using GlamDash::Const;

namespace {

struct PurchaseHooksTest : ShopScene {
  static std::vector<TestItem> WithBundles() {
    return Catalogue({{Type::Bundle, 0, Cost::IAP, 0},
                      {Type::Bundle, 1, Cost::RV, 1},
                      {Type::Bundle, 2, Cost::HC, 50},
                      {Type::Bundle, 4, Cost::HC, 50},
                      {Type::Hair, 12, Cost::IAP, 0}});
  }
};

}  // namespace

TEST_F(PurchaseHooksTest, BundleZeroWearsItsNinesAndKeepsTheAds) {
  Start(WithBundles());
  Shop().OpenShop();
  BusRecorder bus;
  // CompleteBuy is called directly, so this IAP item needs no answer from a store.
  Item(Type::Bundle, 0).CompleteBuy();
  ASSERT_FALSE(bus.raises.empty());
  EXPECT_EQ(bus.raises.front().name, "OnShopEquip") << "the bundle itself is worn first";
  // The first five slots take piece 9, while the bundle's own slot, the last, stays 0.
  EXPECT_EQ(Shop().currentEquipedItems, (std::vector<int>{9, 9, 9, 9, 9, 0, 0, 0, 0, 0}));
  for (Type type : {Type::Hair, Type::Dress, Type::Shoes, Type::Legs, Type::Accessory}) {
    EXPECT_TRUE(Item(type, 9).isUnlocked());
  }
  Step(60);
  Platform::Vec3 at = Object("Preview").GetNode().Position();
  EXPECT_NEAR(at.x, Shop().shopCharacterAccessoryPosition.x, 1e-3f);
  EXPECT_NEAR(at.z, Shop().shopCharacterAccessoryPosition.z, 1e-3f);
  EXPECT_FALSE(Prefs().HasKey(Const::SHOWADS_PREF));
  EXPECT_EQ(bus.Count("OnShopBuyNoAds"), 0);
}

TEST_F(PurchaseHooksTest, BundlesOneAndTwoBuyNoAdsForGood) {
  for (int bundle : {1, 2}) {
    SCOPED_TRACE(bundle);
    Start(WithBundles());
    Give(Cost::HC, 100);
    Shop().OpenShop();
    Shop().OpenTab(2);
    Tap(Type::Bundle, bundle);
    // Bundle 1 costs one video, so its purchase completes when the newest ad request ends in
    // success; bundle 2 is paid from the HC given above.
    if (bundle == 1) ads->End(ads->completions.size() - 1, Platform::AdResult::Success);
    int piece = bundle == 1 ? 7 : 11;
    EXPECT_EQ(Shop().currentEquipedItems[0], piece);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs().GetInt(Const::SHOWADS_PREF, -1), 0);
    EXPECT_EQ(Prefs().GetInt(Const::HASPURCHASEDANY_PREF), 1);
    EXPECT_FALSE(Shown("NoAds"));
    Kill();
    EXPECT_FALSE(Game().showAds);
    EXPECT_TRUE(Game().hasPurchasedAny);
    EXPECT_FALSE(Shown("NoAds"));
    // Cleared so that bundle 2 cannot pass on what bundle 1 stored.
    Prefs().DeleteAll();
    Prefs().Save();
  }
}

TEST_F(PurchaseHooksTest, OtherBundlesAndStoreRequestsGrantNothingElse) {
  Start(WithBundles());
  Give(Cost::HC, 100);
  Shop().OpenShop();
  Shop().OpenTab(2);
  BusRecorder bus;
  Tap(Type::Bundle, 4);
  EXPECT_TRUE(Item(Type::Bundle, 4).isUnlocked());
  EXPECT_EQ(Shop().currentEquipedItems[9], 4);
  EXPECT_EQ(bus.Count("OnShopEquip"), 1);
  bus.Clear();
  // A store request raises its own event and nothing follows from it, so the no-ads button stays.
  BusSystem::CallShopIAPRequest("noads");
  EXPECT_EQ(bus.raises.size(), 1u);
  EXPECT_TRUE(Shown("NoAds"));
}

TEST_F(PurchaseHooksTest, TakingBackPaidOffersUnwearsThem) {
  Start(WithBundles());
  Item(Type::Hair, 12).CompleteBuy();
  Item(Type::Dress, 9).CompleteBuy();
  Item(Type::Bundle, 0).CompleteBuy();  // its hair 9 is worn now
  Shop().RemoveIAPItems();
  for (auto [type, id] : {std::pair{Type::Hair, 12}, std::pair{Type::Hair, 9}, std::pair{Type::Bundle, 0}}) {
    EXPECT_FALSE(Item(type, id).isUnlocked());
    EXPECT_FALSE(Prefs().HasKey(Item(type, id).OwnershipKey()));
  }
  // Hair 9, worn through bundle 0, goes back to 0 along with the dress, and the frame moves to the
  // default hair.
  EXPECT_EQ(Shop().currentEquipedItems, std::vector<int>(10, 0));
  EXPECT_TRUE(Framed(Type::Hair, 0));
  EXPECT_FALSE(Framed(Type::Hair, 9));
}
