/*
 * Registers the game's classes, static helpers and constants with the type registry under fixed
 * string names. RegisterGameTypes is the way in: it adds the static classes and components, calls
 * the group functions for the other areas of the game, and attaches the singleton accessors last.
 * That order matters, because an accessor can only be added to a class the registry already holds.
 * The helpers before it describe types that have no reflection function of their own for this
 * purpose, or adapt functions whose parameters scripts could not supply.
 */
#include "core/GameRegistry.h"

#include "character/CharacterTypes.h"
#include "character/FollowerTypes.h"
#include "core/AudioManager.h"
#include "core/BusSystem.h"
#include "core/Coin.h"
#include "core/Collectible.h"
#include "core/Currency.h"
#include "core/Const.h"
#include "core/CurrencyManager.h"
#include "core/ExtensionMethods.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "core/IAnalytics.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/LoadAsyncScene.h"
#include "core/LocalNotificationManager.h"
#include "core/RemoteConfig.h"
#include "core/SettingsManager.h"
#include "core/TJ.h"
#include "platform/diagnostics/Log.h"
#include "publisher/AdManager.h"
#include "publisher/AdsManager.h"
#include "publisher/HintAndAdTypes.h"
#include "publisher/IsAdVideoImage.h"
#include "publisher/IsAdVidieoManager.h"
#include "publisher/ShellTypes.h"
#include "publisher/UIManager.h"
#include "publisher/YuansHTPanel.h"
#include "screens/HintPanel.h"
#include "screens/ScreenTypes.h"
#include "shop/ShopManager.h"
#include "shop/ShopTypes.h"

namespace GlamDash {

namespace {

void ReflectBus(Platform::ClassBuilder<BusSystem>& c) {
// Expanded once for each entry of the event list, so a new bus event becomes callable by name
// without an edit here. An entry named NewLevelLoad yields the operation CallNewLevelLoad, bound
// to the method of the same name. Params and Args go unused because the method pointer already
// carries the signature.
#define GLAMDASH_REFLECT_BUS_CALL(Name, Params, Args) c.StaticOp("Call" #Name, &BusSystem::Call##Name);
  GLAMDASH_BUS_EVENTS(GLAMDASH_REFLECT_BUS_CALL)
#undef GLAMDASH_REFLECT_BUS_CALL
}

void ReflectConst(Platform::ClassBuilder<Const>& c) {
  // Constants are passed by address under their own identifiers. One that is added to Const needs
  // its own line here before it can be found by name.
  c.StaticConstant("COLLECTIBLE_TAG", &Const::COLLECTIBLE_TAG)
      .StaticConstant("END_TAG", &Const::END_TAG)
      .StaticConstant("ENEMY_TAG", &Const::ENEMY_TAG)
      .StaticConstant("GROUND_TAG", &Const::GROUND_TAG)
      .StaticConstant("WIN_TRIG", &Const::WIN_TRIG)
      .StaticConstant("GUY_TAG", &Const::GUY_TAG)
      .StaticConstant("MUD_TAG", &Const::MUD_TAG)
      .StaticConstant("RAIN_TAG", &Const::RAIN_TAG)
      .StaticConstant("CURRENCY_TAG", &Const::CURRENCY_TAG)
      .StaticConstant("MAGNET_TAG", &Const::MAGNET_TAG)
      .StaticConstant("LOSE_TRIG", &Const::LOSE_TRIG)
      .StaticConstant("SAD_TRIG", &Const::SAD_TRIG)
      .StaticConstant("START_TRIG", &Const::START_TRIG)
      .StaticConstant("MUD_ANIM", &Const::MUD_ANIM)
      .StaticConstant("RAIN_ANIM", &Const::RAIN_ANIM)
      .StaticConstant("CHEST_OPEN_ANIM", &Const::CHEST_OPEN_ANIM)
      .StaticConstant("CHEST_START_ANIM", &Const::CHEST_START_ANIM)
      .StaticConstant("CHEST_CLOSE_ANIM", &Const::CHEST_CLOSE_ANIM)
      .StaticConstant("CURRENTCASH_PREF", &Const::CURRENTCASH_PREF)
      .StaticConstant("CURRENTDIAMONDS_PREF", &Const::CURRENTDIAMONDS_PREF)
      .StaticConstant("CURRENTKEYS_PREF", &Const::CURRENTKEYS_PREF)
      .StaticConstant("CURRENTLEVEL_PREF", &Const::CURRENTLEVEL_PREF)
      .StaticConstant("SHOWADS_PREF", &Const::SHOWADS_PREF)
      .StaticConstant("SHOPEQUIPED_PREF", &Const::SHOPEQUIPED_PREF)
      .StaticConstant("HASPURCHASEDANY_PREF", &Const::HASPURCHASEDANY_PREF)
      .StaticConstant("HASOPENEDSHOP_PREF", &Const::HASOPENEDSHOP_PREF)
      .StaticConstant("CASHREWARDRV_REMOTE", &Const::CASHREWARDRV_REMOTE)
      .StaticConstant("CASHREWARD_REMOTE", &Const::CASHREWARD_REMOTE)
      .StaticConstant("INITIALDIAMONDS_REMOTE", &Const::INITIALDIAMONDS_REMOTE)
      .StaticConstant("INITIALCASH_REMOTE", &Const::INITIALCASH_REMOTE)
      .StaticConstant("STEERSPEED_REMOTE", &Const::STEERSPEED_REMOTE)
      .StaticConstant("WALKSPEED_REMOTE", &Const::WALKSPEED_REMOTE)
      .StaticConstant("INTERSTITIALTIMER_REMOTE", &Const::INTERSTITIALTIMER_REMOTE)
      .StaticConstant("FIRSTINTERSTITIALTIMER_REMOTE", &Const::FIRSTINTERSTITIALTIMER_REMOTE)
      .StaticConstant("NONCONSUMABLE1_IAP", &Const::NONCONSUMABLE1_IAP)
      .StaticConstant("SHOPITEM1_IAP", &Const::SHOPITEM1_IAP)
      .StaticConstant("SHOPITEM2_IAP", &Const::SHOPITEM2_IAP)
      .StaticConstant("SHOPITEM3_IAP", &Const::SHOPITEM3_IAP)
      .StaticConstant("SHOPITEM4_IAP", &Const::SHOPITEM4_IAP)
      .StaticConstant("SHOPITEM5_IAP", &Const::SHOPITEM5_IAP)
      .StaticConstant("SHOPITEM6_IAP", &Const::SHOPITEM6_IAP)
      .StaticConstant("SHOPITEM7_IAP", &Const::SHOPITEM7_IAP)
      .StaticConstant("SHOPITEM8_IAP", &Const::SHOPITEM8_IAP)
      .StaticConstant("SHOPITEM9_IAP", &Const::SHOPITEM9_IAP)
      .StaticConstant("SHOPITEM10_IAP", &Const::SHOPITEM10_IAP)
      .StaticConstant("SHOPBUNDLE1_IAP", &Const::SHOPBUNDLE1_IAP)
      .StaticConstant("SHOPBUNDLE2_IAP", &Const::SHOPBUNDLE2_IAP)
      .StaticConstant("SHOPBUNDLE3_IAP", &Const::SHOPBUNDLE3_IAP);
}

// Adapts the helper, which takes a node by reference, to the object reference a script holds. An
// empty reference ends in a warning, since there would be no node to pass on. The object itself
// stays; only its children are destroyed.
void RemoveAllChildrenOf(const Platform::ObjectRef& object) {
  Platform::SceneObject* parent = object.Get();
  if (parent == nullptr) {
    Platform::Log::Warning("ExtensionMethods.RemoveAllChildren: no such object; nothing removed");
    return;
  }
  ExtensionMethods::RemoveAllChildren(parent->GetNode());
}

// The scene-graph helpers scripts can use on lists of objects; the generic
// shuffle has no list of its own to work on from outside.
void ReflectExtensionMethods(Platform::ClassBuilder<ExtensionMethods>& c) {
  // Only the first operation needs the wrapper above; the other two already take lists of object
  // references and skip empty entries themselves.
  c.StaticOp("RemoveAllChildren", &RemoveAllChildrenOf)
      .StaticOp("ActivateAtIndex", &ExtensionMethods::ActivateAtIndex)
      .StaticOp("ToggleActivateAll", &ExtensionMethods::ToggleActivateAll);
}

void ReflectArranger(Platform::ClassBuilder<LevelManager::Arranger>& c) {
  // Both fields are also listed in Arranger::Reflect, which describes the arranger as a record.
  // This list describes it as a class and adds the Arrange operation, so a new field has to be
  // entered in both places.
  c.Field("collectiblesParent", &LevelManager::Arranger::collectiblesParent)
      .Field("value", &LevelManager::Arranger::value)
      .Op("Arrange", &LevelManager::Arranger::Arrange);
}

// The arranger of the scene's level manager: an authoring aid without an
// accessor of its own.
LevelManager::Arranger* SceneArranger() {
  // The scene is searched again on each call and nothing is cached. Unlike GameManager::Instance
  // this does not make a missing manager: the answer is null without an engine or a level manager.
  // The pointer leads into the component, so it must not be kept beyond that component's life.
  Platform::Engine* engine = Platform::Engine::Current();
  LevelManager* levels = engine != nullptr ? engine->FindFirst<LevelManager>() : nullptr;
  return levels != nullptr ? &levels->arranger : nullptr;
}

// T is named by the caller and Accessor is deduced from the function passed. The class must be
// registered beforehand, since this extends an existing entry and does not create one; otherwise
// the error is logged, that accessor is left out and the remaining ones are still added.
template <class T, class Accessor>
void AddSingleton(Platform::TypeRegistry& registry, const char* accessor, Accessor get) {
  Platform::ClassInfo* info = registry.Edit(typeid(T));
  if (info == nullptr) {
    Platform::Log::Error(std::string("GameRegistry: the accessor ") + accessor + " belongs to an unregistered class");
    return;
  }
  Platform::ClassBuilder<T>(*info).Singleton(accessor, get);
}

// The accessors game code reaches its singletons by; a static target of
// these classes goes through them.
void RegisterSingletons(Platform::TypeRegistry& registry) {
  // The name strings follow the spelling of the static functions, which varies between Instance,
  // Inst and inst, so check the class before adding or changing one.
  AddSingleton<GameManager>(registry, "Instance", &GameManager::Instance);
  AddSingleton<CurrencyManager>(registry, "Instance", &CurrencyManager::Instance);
  AddSingleton<RemoteConfig>(registry, "Instance", &RemoteConfig::Instance);
  AddSingleton<ShopManager>(registry, "Instance", &ShopManager::Instance);
  AddSingleton<AdsManager>(registry, "Instance", &AdsManager::Instance);
  AddSingleton<HintPanel>(registry, "Instance", &HintPanel::Instance);
  AddSingleton<TJ>(registry, "inst", &TJ::inst);
  AddSingleton<QXTOOL::AdManager>(registry, "Instance", &QXTOOL::AdManager::Instance);
  AddSingleton<AudioManager>(registry, "Inst", &AudioManager::Inst);
  AddSingleton<IsAdVidieoManager>(registry, "Instance", &IsAdVidieoManager::Instance);
  AddSingleton<QXTOOL::UIManager>(registry, "Inst", &QXTOOL::UIManager::Inst);
  AddSingleton<QXTOOL::YuansHTPanel>(registry, "Instance", &QXTOOL::YuansHTPanel::Instance);
  // Registered here, directly before its accessor, because AddSingleton would otherwise find no
  // entry for the arranger. It is a plain struct inside LevelManager and therefore goes in as a
  // static class.
  registry.RegisterStatic<LevelManager::Arranger>("GlamDash.LevelManager.Arranger", ReflectArranger);
  AddSingleton<LevelManager::Arranger>(registry, "Arranger", &SceneArranger);
}

}  // namespace

void RegisterGameTypes(Platform::TypeRegistry& registry) {
  // Static classes are handed a reflection function from this file, while components are
  // registered by name alone.
  registry.RegisterStatic<BusSystem>("GlamDash.BusSystem", ReflectBus);
  registry.RegisterComponent<GameManager>("GlamDash.GameManager");
  registry.RegisterComponent<LevelManager>("GlamDash.LevelManager");
  // GameManager searches its own object for an IAnalytics and loads no first level without one, so
  // data files need a component of this kind that they can name.
  registry.RegisterComponent<NoAnalytics>("GlamDash.NoAnalytics");
  registry.RegisterComponent<LocalNotificationManager>("GlamDash.LocalNotificationManager");
  registry.RegisterComponent<Level>("Level");
  registry.RegisterComponent<LoadAsyncScene>("LoadAsyncScene");
  registry.RegisterComponent<CurrencyManager>("CurrencyManager");
  registry.RegisterComponent<Currency>("Currency");
  registry.RegisterComponent<RemoteConfig>("RemoteConfig");
  registry.RegisterComponent<AudioManager>("GlamDash.AudioManager");
  registry.RegisterComponent<SettingsManager>("GlamDash.SettingsManager");
  registry.RegisterComponent<Collectible>("GlamDash.Collectible");
  registry.RegisterComponent<Coin>("GlamDash.Coin");
  registry.RegisterComponent<ShopManager>("GlamDash.ShopManager");
  // This and the other group functions must stay ahead of RegisterSingletons. AdsManager,
  // HintPanel, TJ, AdManager, UIManager and YuansHTPanel get accessors there but have no line of
  // their own here, so their entries have to come from these calls.
  RegisterShopTypes(registry);
  QXTOOL::RegisterShellTypes(registry);
  registry.RegisterComponent<IsAdVidieoManager>("IsAdVidieoManager");
  registry.RegisterComponent<IsAdVideoImage>("IsAdVideoImage");
  RegisterHintAndAdTypes(registry);
  RegisterCharacterTypes(registry);
  RegisterFollowerAndSkinTypes(registry);
  RegisterScreenTypes(registry);
  registry.RegisterStatic<Const>("GlamDash.Const", ReflectConst);
  registry.RegisterStatic<ExtensionMethods>("GlamDash.ExtensionMethods", ReflectExtensionMethods);
  // Kept last so that the classes it looks up are already registered.
  RegisterSingletons(registry);
}

}  // namespace GlamDash
