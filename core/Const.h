/*
 * Holds shared text constants as inline statics: every file that includes them uses the same
 * string objects, and CurrencyManager hands out pointers to some of them on that ground. Several
 * names differ from the text they hold, so search for the text as well as the name when changing
 * one.
 */
#pragma once

#include <string>

namespace GlamDash {

// Every tag, animation name, preference key, tuning key and product name.
struct Const {
  inline static const std::string COLLECTIBLE_TAG = "Collectible";
  inline static const std::string END_TAG = "EndGame";
  inline static const std::string ENEMY_TAG = "Enemy";
  inline static const std::string GROUND_TAG = "Ground";
  inline static const std::string WIN_TRIG = "Win";
  inline static const std::string GUY_TAG = "Guy";
  inline static const std::string MUD_TAG = "Mud";
  inline static const std::string RAIN_TAG = "Rain";
  inline static const std::string CURRENCY_TAG = "Currency";
  inline static const std::string MAGNET_TAG = "Magnet";
  inline static const std::string LOSE_TRIG = "Lose";
  // Name and text differ here: the value handed on is StopSad.
  inline static const std::string SAD_TRIG = "StopSad";
  inline static const std::string START_TRIG = "StartRun";
  // Jacket and Umbrella are the animation texts; Mud and Rain, further up, are the tags.
  inline static const std::string MUD_ANIM = "Jacket";
  inline static const std::string RAIN_ANIM = "Umbrella";
  inline static const std::string CHEST_OPEN_ANIM = "Chest_Open";
  inline static const std::string CHEST_START_ANIM = "Chest_Ready";
  inline static const std::string CHEST_CLOSE_ANIM = "Chest_Closed";
  // CurrencyManager takes a missing key as a first start, so changing this text or the next one
  // would leave the old balance unread and grant the starting amount again.
  inline static const std::string CURRENTCASH_PREF = "CurrentCash";
  inline static const std::string CURRENTDIAMONDS_PREF = "CurrentDiamonds";
  // A missing key grants nothing here: LoadKeys just leaves the count as it is.
  inline static const std::string CURRENTKEYS_PREF = "CurrentKeys";
  inline static const std::string CURRENTLEVEL_PREF = "CurrentLevel";
  inline static const std::string SHOWADS_PREF = "ShowAds";
  // The spelling is part of the key: ShopEquippedList would be a different entry.
  inline static const std::string SHOPEQUIPED_PREF = "ShopEquipedList";
  inline static const std::string HASPURCHASEDANY_PREF = "PurchasedAny";
  inline static const std::string HASOPENEDSHOP_PREF = "ShopOpened";
  inline static const std::string CASHREWARDRV_REMOTE = "CashRewardRV";
  inline static const std::string CASHREWARD_REMOTE = "CashReward";
  inline static const std::string INITIALDIAMONDS_REMOTE = "InitialDiamonds";
  inline static const std::string INITIALCASH_REMOTE = "InitialCash";
  inline static const std::string STEERSPEED_REMOTE = "SteerSpeed";
  inline static const std::string WALKSPEED_REMOTE = "WalkSpeed";
  inline static const std::string INTERSTITIALTIMER_REMOTE = "InterstitialTimer";
  inline static const std::string FIRSTINTERSTITIALTIMER_REMOTE = "FirstInterstitialTimer";
  inline static const std::string NONCONSUMABLE1_IAP = "noads";
  // The numbers carry no leading zero, so sorted as text shop10 comes before shop2.
  inline static const std::string SHOPITEM1_IAP = "shop1";
  inline static const std::string SHOPITEM2_IAP = "shop2";
  inline static const std::string SHOPITEM3_IAP = "shop3";
  inline static const std::string SHOPITEM4_IAP = "shop4";
  inline static const std::string SHOPITEM5_IAP = "shop5";
  inline static const std::string SHOPITEM6_IAP = "shop6";
  inline static const std::string SHOPITEM7_IAP = "shop7";
  inline static const std::string SHOPITEM8_IAP = "shop8";
  inline static const std::string SHOPITEM9_IAP = "shop9";
  inline static const std::string SHOPITEM10_IAP = "shop10";
  inline static const std::string SHOPBUNDLE1_IAP = "bundle1";
  inline static const std::string SHOPBUNDLE2_IAP = "bundle2";
  inline static const std::string SHOPBUNDLE3_IAP = "bundle3";
};

}  // namespace GlamDash
