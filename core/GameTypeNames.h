/*
 * Supplies the enumerator names and the JSON conversions for the game's own value types. A name
 * table is indexed by the enumerator's number, so its order must follow GameTypes.h exactly. The
 * FromJson functions return an empty string on success and otherwise a message that starts with
 * the offending key; they fill a local value first and assign it at the end, so failed input
 * leaves the target untouched.
 */
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "core/GameTypes.h"
#include "platform/reflection/ValueTraits.h"

// Enumerator names as saves, data files and the automation interface spell them.

template <>
struct Platform::EnumNames<GlamDash::CollectibleType> {
  // Position is the number: "Accessory" stands at index 4 because CollectibleType::Accessory is 4.
  // The array size must grow with the enum; too few names would still compile and leave empty ones
  // at the end.
  static constexpr std::array<std::string_view, 10> names = {"Hair",      "Dress", "Shoes", "Legs", "Accessory",
                                                             "SkinColor", "Eyes",  "Skin",  "Guy",  "Bundle"};
};

template <>
struct Platform::EnumNames<GlamDash::CurrencyType> {
  // "Key" is 1 here but 12 among the sound effects, and "Skin" is 5 here but 7 among the
  // collectibles, so a name means something only together with its enum.
  static constexpr std::array<std::string_view, 6> names = {"HC", "Key", "SC", "RV", "IAP", "Skin"};
};

template <>
struct Platform::EnumNames<GlamDash::SoundEffects> {
  static constexpr std::array<std::string_view, 13> names = {"Win",    "Lose",   "MeanLaugh", "Cry",  "Whistle",
                                                             "Wow",    "Kiss",   "Wrong",     "Button", "Splash",
                                                             "Best",   "Diamond", "Key"};
};

template <>
struct Platform::EnumNames<GlamDash::RewardedVideoPlacement> {
  static constexpr std::array<std::string_view, 5> names = {"Endgame", "Shop", "Chest", "ShopItem", "Bundle"};
};

template <>
struct Platform::EnumNames<GlamDash::Env> {
  static constexpr std::array<std::string_view, 4> names = {"City", "Disco", "School", "Beach"};
};

template <>
struct Platform::EnumNames<GlamDash::RemoteParameter> {
  static constexpr std::array<std::string_view, 8> names = {
      "CashRewardRV", "CashReward", "InitialDiamonds", "InitialCash", "SteerSpeed", "WalkSpeed",
      "InterstitialTimer", "FirstInterstitialTimer"};
};

template <>
struct Platform::ValueTraits<GlamDash::CollectibleData> : Platform::ValueTraitsBase<GlamDash::CollectibleData> {
  static std::string TypeName() { return "CollectibleData"; }
  static Json ToJson(const GlamDash::CollectibleData& d, const ValueContext& c) {
    return Json{{"ID", d.ID}, {"IsGood", d.IsGood}, {"Type", ValueTraits<GlamDash::CollectibleType>::ToJson(d.Type, c)}};
  }
  static std::string FromJson(const Json& j, GlamDash::CollectibleData& out, const ValueContext& c) {
    if (!j.is_object()) return "expected a CollectibleData object, got " + DescribeJson(j);
    // Starts from the present value, so fields absent from the JSON keep theirs: {"ID": 5} read
    // onto ID 3, IsGood true, Dress gives ID 5, IsGood true, Dress.
    GlamDash::CollectibleData read = out;
    for (const auto& [key, value] : j.items()) {
      std::string error;
      if (key == "ID") {
        error = ValueTraits<int>::FromJson(value, read.ID, c);
      } else if (key == "IsGood") {
        error = ValueTraits<bool>::FromJson(value, read.IsGood, c);
      } else if (key == "Type") {
        error = ValueTraits<GlamDash::CollectibleType>::FromJson(value, read.Type, c);
      } else {
        // A misspelled key is reported as an error and not silently ignored.
        error = "unknown field";
      }
      // Stops at the first bad field. The key in front tells which one failed, and nested values
      // build up a path this way.
      if (!error.empty()) return key + ": " + error;
    }
    out = read;
    return {};
  }
};

// String-keyed tables (the tuning defaults) as JSON objects.
template <class V>
struct Platform::ValueTraits<std::map<std::string, V>> : Platform::ValueTraitsBase<std::map<std::string, V>> {
  static std::string TypeName() { return "map<" + ValueTraits<V>::TypeName() + ">"; }
  static Json ToJson(const std::map<std::string, V>& map, const ValueContext& c) {
    Json out = Json::object();
    for (const auto& [key, value] : map) out[key] = ValueTraits<V>::ToJson(value, c);
    return out;
  }
  static std::string FromJson(const Json& j, std::map<std::string, V>& out, const ValueContext& c) {
    if (!j.is_object()) return "expected an object, got " + DescribeJson(j);
    // Starts empty, unlike CollectibleData above: the JSON replaces the whole table, and keys it
    // lacks are gone afterwards.
    std::map<std::string, V> read;
    for (const auto& [key, value] : j.items()) {
      // read[key] creates a default entry for FromJson to fill in place.
      if (auto error = ValueTraits<V>::FromJson(value, read[key], c); !error.empty()) return key + ": " + error;
    }
    out = std::move(read);
    return {};
  }
};
