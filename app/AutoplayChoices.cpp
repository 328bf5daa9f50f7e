/*
 * Decides for each autoplay policy what the bot does on the screens between levels. The good, idle
 * and bad policies have fixed answers. The random one draws from a single generator shared by the
 * yes/no questions, the chest pick and the shop pick, so the order of the calls shapes the later
 * answers. Purchases are planned against local copies of the wallet; nothing is spent here.
 */
#include "app/AutoplayChoices.h"

#include <algorithm>

namespace GlamDash {

namespace {

// Keeps the choices' draws apart from the steering's, which use the seed as is.
constexpr std::uint64_t kChoiceStream = 0x9e3779b97f4a7c15ULL;

bool Affords(const ShopOffer& offer, int cash, int diamonds) {
  if (offer.costType == CurrencyType::SC) return offer.cost <= cash;
  if (offer.costType == CurrencyType::HC) return offer.cost <= diamonds;
  return false;
}

// Call only after Affords: whatever is not SC is charged to diamonds here.
void Pay(const ShopOffer& offer, int& cash, int& diamonds) {
  (offer.costType == CurrencyType::SC ? cash : diamonds) -= offer.cost;
}

}  // namespace

AutoplayChoices::AutoplayChoices(AutoplayPolicy policy, std::uint64_t seed)
    : policy(policy), random(seed ^ kChoiceStream) {}

bool AutoplayChoices::Coin() { return std::uniform_int_distribution<int>(0, 1)(random) == 1; }

bool AutoplayChoices::TakeMultipliedClaim() {
  if (policy == AutoplayPolicy::Good) return true;
  return policy == AutoplayPolicy::Random && Coin();
}

bool AutoplayChoices::OpenSpareChests() {
  if (policy == AutoplayPolicy::Good) return true;
  return policy == AutoplayPolicy::Random && Coin();
}

bool AutoplayChoices::WatchForMoreKeys() {
  if (policy == AutoplayPolicy::Good) return true;
  return policy == AutoplayPolicy::Random && Coin();
}

// Fewer than two chests need no draw, which also keeps unopened - 1 from wrapping at zero; with 4
// left the draw is 0 to 3, both ends included.
std::size_t AutoplayChoices::PickChest(std::size_t unopened) {
  if (policy != AutoplayPolicy::Random || unopened < 2) return 0;
  return std::uniform_int_distribution<std::size_t>(0, unopened - 1)(random);
}

// With 500 cash and good offers at 300, 100 and 200, the good policy takes 100 and 200, then skips
// 300 as only 200 is left.
std::vector<int> AutoplayChoices::PickPurchases(const std::vector<ShopOffer>& affordable, bool tutorial, int cash,
                                                int diamonds) {
  std::vector<int> picked;
  std::vector<ShopOffer> offers = affordable;
  if (policy == AutoplayPolicy::Good) {
    // The cheapest good pieces first: the most of her outfit for the money.
    std::erase_if(offers, [](const ShopOffer& o) { return !o.good; });
    std::stable_sort(offers.begin(), offers.end(), [](const ShopOffer& a, const ShopOffer& b) { return a.cost < b.cost; });
  } else if (policy == AutoplayPolicy::Random) {
    if (!Coin()) return picked;
    std::shuffle(offers.begin(), offers.end(), random);
    if (offers.size() > 1) offers.resize(1);
  } else {
    return picked;
  }
  bool hair = false;
  for (const ShopOffer& offer : offers) {
    if (!Affords(offer, cash, diamonds)) continue;
    Pay(offer, cash, diamonds);
    picked.push_back(offer.index);
    hair = hair || offer.type == CollectibleType::Hair;
  }
  // The tutorial shop closes only once a hair piece is bought.
  if (tutorial && !hair) picked.clear();
  return picked;
}

}  // namespace GlamDash
