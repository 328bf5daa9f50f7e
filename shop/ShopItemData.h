#pragma once

#include <string>

#include "core/GameTypeNames.h"
#include "core/GameTypes.h"

namespace GlamDash {

// What a shop entry sells and for how much. Fixed once built.
class ShopItemData {
 public:
  ShopItemData() = default;
  ShopItemData(CollectibleType _itemType, int _id, CurrencyType _costType, float _cost)
      : itemType(_itemType), id(_id), costType(_costType), cost(_cost) {}

  CollectibleType ItemType() const { return itemType; }
  int ID() const { return id; }
  CurrencyType CostType() const { return costType; }
  float Cost() const { return cost; }

 private:
  CollectibleType itemType = CollectibleType::Hair;
  int id = 0;
  CurrencyType costType = CurrencyType::SC;
  float cost = 0;
};

}  // namespace GlamDash

// Read by the automation interface; data files build it from the item's own
// fields, never directly.
template <>
struct Platform::ValueTraits<GlamDash::ShopItemData> : Platform::ValueTraitsBase<GlamDash::ShopItemData> {
  static std::string TypeName() { return "ShopItemData"; }
  static Json ToJson(const GlamDash::ShopItemData& d, const ValueContext& c) {
    return Json{{"ItemType", ValueTraits<GlamDash::CollectibleType>::ToJson(d.ItemType(), c)},
                {"ID", d.ID()},
                {"CostType", ValueTraits<GlamDash::CurrencyType>::ToJson(d.CostType(), c)},
                {"Cost", d.Cost()}};
  }
  static std::string FromJson(const Json&, GlamDash::ShopItemData&, const ValueContext&) {
    return "ShopItemData is built by ShopItem.Init from itemType, id, costType and cost; set those instead";
  }
};
