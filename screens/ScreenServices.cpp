/*
 * Lets the screens reach the ad slots, the shell and the shop by registered class name, without
 * including their headers. Most requests go through Call, which finds the class and operation in
 * the current engine's registry, picks a live component if the class is one, and invokes the
 * operation with JSON arguments. A failure on the way yields no value: the plain requests then do
 * nothing, and the questions fall back to -1 or false. The more-games functions ask the shell
 * services directly.
 */
#include "screens/ScreenServices.h"

#include <optional>

#include "core/GameTypeNames.h"
#include "platform/diagnostics/Log.h"
#include "platform/publisher/ShellServices.h"
#include "platform/scene/Engine.h"

namespace GlamDash::ScreenServices {

namespace {

constexpr const char* kSlots = "QXTOOL.YuansHTPanel";
constexpr const char* kShell = "QXTOOL.UIManager";
constexpr const char* kShop = "GlamDash.ShopManager";

// The first live component of a registered class, or null (logged).
Platform::Component* Find(Platform::Engine& engine, const Platform::ClassInfo& info, const std::string& doing) {
  Platform::Component* found = engine.FindFirstWhere<Platform::Component>(
      [&info](const Platform::Component& each) { return info.isInstance(&each); });
  // Screens call in here from OnDisable, which can come during shutdown when the target is already
  // gone; that is no reason for a warning.
  if (found == nullptr && !engine.IsShuttingDown()) {
    Platform::Log::Warning("no " + info.name + " in the scene: " + doing + " skipped");
  }
  return found;
}

// The operation's answer, or nothing (logged) when the class, the object or
// the operation is missing or the call is refused.
std::optional<Platform::Json> Call(const std::string& type, const std::string& op, Platform::Json args = Platform::Json::array()) {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) return std::nullopt;
  std::string doing = type + "." + op;
  const Platform::ClassInfo* info = engine->Types().Find(type);
  const Platform::OpInfo* operation = info != nullptr ? info->FindOp(op) : nullptr;
  if (operation == nullptr) {
    // A piece of the game not built in yet: said once a call, not a fault.
    Platform::Log::Info(doing + " is not in this build: skipped");
    return std::nullopt;
  }
  // Stays null for a class that is not a component, and the operation is invoked that way.
  void* self = nullptr;
  if (info->isComponent) {
    Platform::Component* component = Find(*engine, *info, doing);
    if (component == nullptr) return std::nullopt;
    // The operation takes an untyped pointer, so the class's own cast has to supply it: a base
    // pointer need not have the same address as the derived object.
    self = info->cast(component);
  }
  Platform::OpResult result = operation->invoke(self, args, Platform::ValueContext{engine, {}});
  if (!result.ok) {
    Platform::Log::Error(doing + " refused: " + result.error);
    return std::nullopt;
  }
  return result.value;
}

}  // namespace

void SetYuans(bool state) { Call(kSlots, "SetYuans", {state}); }

void SetHT(bool state) { Call(kSlots, "SetHT", {state}); }

bool ShellExists() {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) return false;
  const Platform::ClassInfo* info = engine->Types().Find(kShell);
  if (info == nullptr || !info->isComponent) return false;
  // Searches directly instead of through Find, because MainMenu polls this every half second and
  // each miss would log a warning.
  return engine->FindFirstWhere<Platform::Component>(
             [info](const Platform::Component& each) { return info->isInstance(&each); }) != nullptr;
}

void ShowPanel(const std::string& panelClass) { Call(kShell, "Show", {panelClass}); }

void ButUserAgreement() { Call(kShell, "ButUserAgreement"); }

void ButPrivacyPolicy() { Call(kShell, "ButPrivacyPolicy"); }

int GetAvailableRareSkinIndex() {
  std::optional<Platform::Json> index = Call(kShop, "GetAvailableRareSkinIndex");
  // A failed call and an answer that is not a whole number both become -1, which ChestItem takes
  // as no skin left.
  if (!index || !index->is_number_integer()) return -1;
  return index->get<int>();
}

void UnlockRandomRareSkin() { Call(kShop, "UnlockRandomRareSkin"); }

bool HasShopItem(CollectibleType type) {
  Platform::Json name = Platform::ValueTraits<CollectibleType>::ToJson(type, {});
  std::optional<Platform::Json> item = Call(kShop, "GetShopItem", {name});
  // A failed call counts as no item, just as a null answer does, so MainMenu then makes no suit
  // offer.
  return item && !item->is_null();
}

bool MoreGamesWanted() {
  Platform::Engine* engine = Platform::Engine::Current();
  return engine != nullptr && Platform::ShellServices::Of(*engine).WantsMoreGames();
}

void OpenMoreGames() {
  if (Platform::Engine* engine = Platform::Engine::Current()) Platform::ShellServices::Of(*engine).OpenMoreGames();
}

}  // namespace GlamDash::ScreenServices
