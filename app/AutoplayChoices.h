#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "app/AutoplayBot.h"
#include "core/GameTypes.h"

namespace GlamDash {

// A shop piece the wallet could pay for now, as the bot weighs it.
struct ShopOffer {
  int index = 0;  // in the shop manager's catalogue
  CollectibleType type = CollectibleType::Hair;
  int id = 0;
  CurrencyType costType = CurrencyType::SC;
  int cost = 0;
  bool good = false;  // good on her model
};

// What a policy does on the screens between runs: the good player takes
// every reward on offer and dresses well, the idle and bad ones do only what
// the screens need to let them through, the random one tosses a coin (drawn
// from its own stream, so that its steering stays as it was).
class AutoplayChoices {
 public:
  AutoplayChoices(AutoplayPolicy policy, std::uint64_t seed);

  // The win screen's video for three times the cash.
  bool TakeMultipliedClaim();
  // More chests than the three the chest room asks for before it lets her go.
  bool OpenSpareChests();
  // The chest room's video for three more keys.
  bool WatchForMoreKeys();
  // Which of the unopened chests a tap goes to (positions in the given list).
  std::size_t PickChest(std::size_t unopened);
  // What to buy on this visit, by catalogue index; empty: stay out of the
  // shop. During the shop's tutorial only a hair piece lets her out again.
  std::vector<int> PickPurchases(const std::vector<ShopOffer>& affordable, bool tutorial, int cash, int diamonds);

 private:
  bool Coin();

  AutoplayPolicy policy;
  std::mt19937_64 random;
};

}  // namespace GlamDash
