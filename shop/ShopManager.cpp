#include "shop/ShopManager.h"

#include <charconv>
#include <string_view>

#include "core/Const.h"
#include "core/GameTypeNames.h"
#include "core/ManagerLookup.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

namespace GlamDash {

namespace {

constexpr char kSeparator = '|';
const std::size_t kTypeCount = Platform::EnumNames<CollectibleType>::names.size();

// Whole decimal numbers only: "3", "-1"; not "", "3.5", " 3" or "x".
bool ParseWhole(std::string_view piece, int& out) {
  const char* end = piece.data() + piece.size();
  auto [stop, error] = std::from_chars(piece.data(), end, out);
  return error == std::errc() && stop == end && !piece.empty();
}

}  // namespace

ShopManager* ShopManager::Instance() { return FindOrCreateManager(cached, "ShopManager"); }

void ShopManager::Reflect(Platform::ClassBuilder<ShopManager>& c) {
  c.Field("currentEquipedItems", &ShopManager::currentEquipedItems)
      .Op("DeserializeEquiped", &ShopManager::DeserializeEquiped)
      .Op("SerializeEquiped", &ShopManager::SerializeEquiped);
}

void ShopManager::OnCreate() { DeserializeEquiped(); }

void ShopManager::DeserializeEquiped() {
  if (!currentEquipedItems.empty()) {
    Platform::Log::Warning("ShopManager: currentEquipedItems held " + std::to_string(currentEquipedItems.size()) +
                           " entries before loading; the saved outfit is appended after them");
  }
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  if (prefs.HasKey(Const::SHOPEQUIPED_PREF)) AppendSaved(prefs.GetString(Const::SHOPEQUIPED_PREF));
  if (currentEquipedItems.size() < kTypeCount) currentEquipedItems.resize(kTypeCount, 0);
}

void ShopManager::AppendSaved(const std::string& saved) {
  std::string_view rest = saved;
  for (;;) {
    std::size_t cut = rest.find(kSeparator);
    std::string_view piece = rest.substr(0, cut);
    int id = 0;
    if (!ParseWhole(piece, id)) {
      Platform::Log::Warning("ShopManager: \"" + Const::SHOPEQUIPED_PREF + "\" entry " +
                             std::to_string(currentEquipedItems.size()) + " is \"" + std::string(piece) +
                             "\", not a whole number; read as 0");
      id = 0;
    } else if (id < 0) {
      Platform::Log::Warning("ShopManager: \"" + Const::SHOPEQUIPED_PREF + "\" entry " +
                             std::to_string(currentEquipedItems.size()) + " is " + std::string(piece) +
                             ", which names no item; read as 0");
      id = 0;
    }
    currentEquipedItems.push_back(id);
    if (cut == std::string_view::npos) return;
    rest.remove_prefix(cut + 1);
  }
}

void ShopManager::SerializeEquiped() {
  std::string joined;
  for (std::size_t i = 0; i < currentEquipedItems.size(); ++i) {
    if (i > 0) joined += kSeparator;
    joined += std::to_string(currentEquipedItems[i]);
  }
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  prefs.SetString(Const::SHOPEQUIPED_PREF, joined);
  prefs.Save();
}

}  // namespace GlamDash
