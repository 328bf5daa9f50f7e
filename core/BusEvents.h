#pragma once

// The game's bus events, each written once: its name and the parameters its
// Call method takes. BusSystem makes from this list the `On…` event lists,
// the `Call…` methods, their registry entries and the reset.
//
//   X(Name, (parameters), (arguments))
#define GLAMDASH_BUS_EVENTS(X)                                      \
  X(ItemCollect, (const CollectibleData& item), (item))             \
  X(LevelDone, (bool status), (status)) /* true when won */         \
  X(NewLevelLoad, (), ())                                           \
  X(GuySpawn, (), ())                                               \
  X(TutorialDone, (), ())                                           \
  X(NewLevelStart, (), ())                                          \
  X(MagnetActivate, (), ())                                         \
  X(MagnetDeactivate, (), ())                                       \
  X(SoundPlay, (SoundEffects eff), (eff))                           \
  X(SoundStop, (), ())                                              \
  X(UpdateCoins, (), ())                                            \
  X(UpdateCurrency, (CurrencyType costType, float value), (costType, value)) \
  X(ChestOpen, (), ())                                              \
  X(ShopClose, (), ())                                              \
  X(ShopOpen, (), ())                                               \
  X(ChestSkinWin, (), ())                                           \
  X(InterstitialClose, (), ())                                      \
  X(RewardedAvailable, (), ())                                      \
  X(RewardedEndgame, (int multiplier), (multiplier))                \
  X(RewardedShop, (int value), (value))                             \
  X(RewardedChest, (), ())                                          \
  X(RewardedShopItem, (), ())                                       \
  X(RemoveAds, (), ())                                              \
  X(RestoreAds, (), ())                                             \
  X(ShopEquip, (CollectibleType itemType, int ID), (itemType, ID))  \
  X(ShopIAPComplete, (const std::string& productName), (productName)) \
  X(ShopIAPRequest, (const std::string& productName), (productName)) \
  X(ShopBuyNoAds, (), ())
