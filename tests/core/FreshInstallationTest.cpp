/*
 * Starts the game with nothing saved and compares two things: the values the managers hold in
 * memory and the keys that have reached the preferences. The two differ on purpose, since some
 * defaults are written at once and others only exist in memory until something changes them.
 */
#include <gtest/gtest.h>

#include "core/Const.h"
#include "core/CurrencyManager.h"
#include "core/GameManager.h"
#include "core/SettingsManager.h"
#include "shop/ShopManager.h"
#include "support/GameFixture.h"

using namespace GlamDash;

class FreshInstallationTest : public GameFixture {};

TEST_F(FreshInstallationTest, EverySavedValueStartsAtItsDefault) {
  StartInGame();
  Platform::PreferenceStore& prefs = engine->Prefs();
  GameManager* game = GameManager::Instance();
  EXPECT_EQ(game->currentLevel, 0);
  EXPECT_TRUE(game->showAds);
  EXPECT_FALSE(game->hasPurchasedAny);

  CurrencyManager* wallet = CurrencyManager::Instance();
  EXPECT_EQ(wallet->cash, 0);
  EXPECT_EQ(wallet->diamonds, 100);
  EXPECT_EQ(wallet->keys, 0);
  // The fallback of -1 differs from the expected 0, so a missing key fails here instead of passing
  // as zero cash.
  EXPECT_EQ(prefs.GetInt(Const::CURRENTCASH_PREF, -1), 0) << "starting cash is stored at once";
  EXPECT_EQ(prefs.GetInt(Const::CURRENTDIAMONDS_PREF, -1), 100);
  EXPECT_FALSE(prefs.HasKey(Const::CURRENTKEYS_PREF)) << "keys are stored at their first change";

  EXPECT_EQ(ShopManager::Instance()->currentEquipedItems, std::vector<int>(10, 0));
  EXPECT_FALSE(prefs.HasKey(Const::SHOPEQUIPED_PREF));
  EXPECT_FALSE(prefs.HasKey(Const::HASOPENEDSHOP_PREF)) << "the new-shop badge shows";

  auto* settings = engine->FindFirst<SettingsManager>(true);
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->isSoundOn);
  EXPECT_TRUE(settings->isVibrationOn);
  EXPECT_TRUE(game->canVibrate);
  // Reading a default must not write it back; a key found here would mean that starting up saved a
  // value.
  for (const char* key : {"CurrentLevel", "ShowAds", "PurchasedAny", "soundOptions", "vibrationOptions"}) {
    EXPECT_FALSE(prefs.HasKey(key)) << key;
  }
}
