/*
 * Defines the enums and the collectible record shared across the game; the enum numbers also serve
 * as positions in the name tables of GameTypeNames.h.
 */
#pragma once

namespace GlamDash {

// The numbers are stored in saves and remote config: never renumber.

enum class CollectibleType {
  Hair = 0,
  Dress = 1,
  Shoes = 2,
  Legs = 3,
  Accessory = 4,
  SkinColor = 5,
  Eyes = 6,
  Skin = 7,
  Guy = 8,
  Bundle = 9
};

// The wallet keeps only three balances, so code must expect types that have none.
enum class CurrencyType { HC = 0, Key = 1, SC = 2, RV = 3, IAP = 4, Skin = 5 };

enum class SoundEffects {
  Win = 0,
  Lose = 1,
  MeanLaugh = 2,
  Cry = 3,
  Whistle = 4,
  Wow = 5,
  Kiss = 6,
  Wrong = 7,
  Button = 8,
  Splash = 9,
  Best = 10,
  Diamond = 11,
  Key = 12
};

enum class RewardedVideoPlacement { Endgame = 0, Shop = 1, Chest = 2, ShopItem = 3, Bundle = 4 };

// LevelManager uses these numbers to index its sky list, so a new environment needs a sky at the
// matching position.
enum class Env { City = 0, Disco = 1, School = 2, Beach = 3 };

enum class RemoteParameter {
  CashRewardRV = 0,
  CashReward = 1,
  InitialDiamonds = 2,
  InitialCash = 3,
  SteerSpeed = 4,
  WalkSpeed = 5,
  InterstitialTimer = 6,
  FirstInterstitialTimer = 7
};

struct CollectibleData {
  int ID = 0;
  bool IsGood = false;
  CollectibleType Type = CollectibleType::Hair;

  CollectibleData() = default;
  // Arguments come type first, unlike the field order.
  CollectibleData(CollectibleType type, int id, bool isGood) : ID(id), IsGood(isGood), Type(type) {}

  bool operator==(const CollectibleData&) const = default;
};

}  // namespace GlamDash
