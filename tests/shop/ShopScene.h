/*
 * Builds a small playable shop for tests and gives them short ways to act on it and read it. Start
 * stores a catalogue and launches: a launch creates a new engine on the test's data folder,
 * installs fake ads, loads a scene made from the catalogue as JSON and runs one frame. Restart and
 * Kill end the engine and launch the same catalogue again, so that what was saved decides what
 * comes back. The accessors look objects up on each call, and references taken from them die with
 * the engine.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/BusSystem.h"
#include "core/CurrencyManager.h"
#include "core/GameManager.h"
#include "core/GameRegistry.h"
#include "core/GameTypeNames.h"
#include "platform/diagnostics/Log.h"
#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "publisher/AdFakes.h"
#include "screens/HintPanel.h"
#include "shop/RVButton.h"
#include "shop/ShopItem.h"
#include "shop/ShopManager.h"
#include "support/TempDir.h"

// One entry of a test catalogue.
struct TestItem {
  // The defaults let tests write short brace lists: {Type::Dress, 3, Cost::SC, 10} is not free,
  // not marked for random unlocking and has an empty iAPString.
  TestItem(GlamDash::CollectibleType type, int id, GlamDash::CurrencyType costType = GlamDash::CurrencyType::SC,
           float cost = 0, bool isFree = false, bool randomUnlock = false, std::string iAPString = "")
      : type(type),
        id(id),
        costType(costType),
        cost(cost),
        isFree(isFree),
        randomUnlock(randomUnlock),
        iAPString(std::move(iAPString)) {}

  GlamDash::CollectibleType type;
  int id;
  GlamDash::CurrencyType costType;
  // Counted in the unit of costType: cash, diamonds or, for RV, the number of videos to watch.
  float cost;
  bool isFree;
  bool randomUnlock;
  std::string iAPString;
};

// A small shop on a saved data folder: wallet, game manager with the
// tutorial pointer, preview character with four bodies, three tabs, the
// random-unlock button, both badges, the special offers and a catalogue the
// test chooses. Restart and Kill play a player closing the app or the app
// being killed.
class ShopScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;
  using Type = GlamDash::CollectibleType;
  using Cost = GlamDash::CurrencyType;

  // Log lines left by an earlier test are taken away, so that a search of the log finds what this
  // test caused.
  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Log::TakeLines();
  }
  // The engine goes first, while the bus its objects use is still intact; ClearAll then drops
  // handlers that would otherwise reach into the next test.
  void TearDown() override {
    engine.reset();
    GlamDash::BusSystem::ClearAll();
    Platform::Log::SetEchoToStderr(true);
  }

  // Every type's default (free) and the bundles' pieces, then `extra`.
  static std::vector<TestItem> Catalogue(std::vector<TestItem> extra = {}) {
    std::vector<TestItem> items;
    for (Type type : {Type::Hair, Type::Dress, Type::Shoes, Type::Legs, Type::Accessory, Type::SkinColor, Type::Eyes,
                      Type::Skin, Type::Guy}) {
      items.push_back({type, 0, Cost::SC, 0, true});
    }
    // Ids 7, 9 and 11 for five types make 15 pieces, not free and sold as IAP. With the nine
    // defaults a plain catalogue has 24 entries, and extras follow them. Bundles get no default.
    for (Type type : {Type::Hair, Type::Dress, Type::Legs, Type::Shoes, Type::Accessory}) {
      for (int id : {7, 9, 11}) items.push_back({type, id, Cost::IAP, 0});
    }
    items.insert(items.end(), extra.begin(), extra.end());
    return items;
  }

  void Start(const std::vector<TestItem>& items) {
    catalogue = items;
    Launch();
  }
  // The data folder stays, and with it the preferences, but the engine is replaced: fetch Shop,
  // Item, Prefs and ads again afterwards.
  void Restart() {
    engine->Shutdown();
    Launch();
  }
  // Skips the orderly shutdown, so what was not flushed to disk before is gone at the next launch.
  void Kill() {
    engine->Kill();
    Launch();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->Step(kFrame);
  }

  GlamDash::ShopManager& Shop() const { return *engine->FindFirst<GlamDash::ShopManager>(true); }
  CurrencyManager& Wallet() const { return *engine->FindFirst<CurrencyManager>(true); }
  GlamDash::GameManager& Game() const { return *engine->FindFirst<GlamDash::GameManager>(true); }
  Platform::PreferenceStore& Prefs() const { return engine->Prefs(); }
  Platform::SceneObject& Object(const std::string& path) const {
    Platform::SceneObject* found = engine->FindByPath(path);
    if (found == nullptr) ADD_FAILURE() << "no object " << path;
    return *found;
  }
  // Asks about the parents too: an item on a hidden page or in a closed shop counts as not shown.
  bool Shown(const std::string& path) const { return Object(path).ActiveInHierarchy(); }

  static std::string Name(Type type, int id) {
    return std::string(Platform::EnumName(type)) + "_" + std::to_string(id);
  }
  static int Page(Type type) {
    if (type == Type::Skin) return 1;
    return type == Type::Guy || type == Type::Bundle ? 2 : 0;
  }
  // For Hair and 3 this gives "Shop/Scroll/Content/Page0/Hair_3". SceneJson nests the objects the
  // same way, so a change here needs one there.
  static std::string PathOf(Type type, int id) {
    return "Shop/Scroll/Content/Page" + std::to_string(Page(type)) + "/" + Name(type, id);
  }
  GlamDash::ShopItem& Item(Type type, int id) const {
    return *Object(PathOf(type, id)).GetComponent<GlamDash::ShopItem>();
  }
  std::string Label(Type type, int id) const {
    return Object(PathOf(type, id) + "/Price/Label").GetComponent<Platform::Text>()->GetText();
  }
  // Reads the frame's own flag, not its parents', so it also answers while the shop is closed, as
  // right after the first start.
  bool Framed(Type type, int id) const { return Object(PathOf(type, id) + "/Frame").ActiveSelf(); }
  void Tap(Type type, int id) const { Object(PathOf(type, id)).GetComponent<Platform::Button>()->Click(); }
  void TapRandomUnlock() const { Object("Shop/RandomUnlock").GetComponent<Platform::Button>()->Click(); }
  // Returns the first body that is switched on, or -1 when none is. A hidden Preview does not
  // matter, since each body's own flag is read.
  int ShownBody() const {
    for (int i = 0; i < 4; ++i) {
      if (Object("Preview/Body" + std::to_string(i)).ActiveSelf()) return i;
    }
    return -1;
  }
  // SceneJson builds no hint panel, so there may be none; that and a panel without a text both
  // give an empty string.
  std::string LastHint() const {
    HintPanel* hints = engine->FindFirst<HintPanel>(true);
    return hints != nullptr && hints->text ? hints->text->GetText() : "";
  }
  // Goes through the bus, so the shop's badge reacts as well as the wallet. A negative amount
  // takes currency away.
  void Give(Cost type, int amount) const { GlamDash::BusSystem::CallUpdateCurrency(type, static_cast<float>(amount)); }

  // One folder for the whole test, which is how saved state gets from one launch to the next.
  // Declared before engine, so it is destroyed after it.
  TempDir data;
  std::vector<TestItem> catalogue;
  std::unique_ptr<Platform::Engine> engine;
  // Not owned here; each launch points it at the fakes of the new engine.
  FakeAdService* ads = nullptr;

 private:
  void Launch() {
    // The old engine must be gone before the bus is cleared and before a new one opens the same
    // folder.
    engine.reset();
    GlamDash::BusSystem::ClearAll();
    Platform::EngineOptions options;
    options.dataDir = data.Path();
    // A fixed seed keeps the random skins the same from run to run.
    options.seed = 1;
    options.deterministic = true;
    options.registerTypes = GlamDash::RegisterGameTypes;
    engine = std::make_unique<Platform::Engine>(options);
    // Installed before the scene is built, so the fakes are in place when AdsManager starts.
    ads = &InstallFakeAds(*engine);
    Platform::ContentLoader loader(*engine);
    // A failed ASSERT returns from Launch alone, not from the test, and gtest allows it just in
    // functions that return void.
    ASSERT_TRUE(loader.Build(SceneJson(), nullptr, "shop test")) << Platform::Log::TakeLines().size();
    // One frame lets the components start, so tests can check labels, frames and badges right
    // after Start.
    Step();
  }

  // Without a type the reference means the object itself; with one, that component on it:
  // Ref("Shop/Tab0", "Image") is the Image of Tab0.
  static Platform::Json Ref(const std::string& path, const char* type = nullptr) {
    Platform::Json ref{{"path", path}};
    if (type != nullptr) ref["type"] = type;
    return ref;
  }

  Platform::Json ItemJson(const TestItem& item) const {
    std::string path = PathOf(item.type, item.id);
    Platform::Json fields{{"itemType", std::string(Platform::EnumName(item.type))},
                          {"id", item.id},
                          {"costType", std::string(Platform::EnumName(item.costType))},
                          {"cost", item.cost},
                          {"isFree", item.isFree},
                          {"randomUnlock", item.randomUnlock},
                          {"iAPString", item.iAPString},
                          {"selectedBorder", Ref(path + "/Frame")},
                          {"priceParent", Ref(path + "/Price")},
                          {"costText", Ref(path + "/Price/Label", "Text")},
                          {"mainImage", Ref(path, "Image")},
                          {"lockedSprite", "locked"},
                          {"unlockedSprite", "unlocked"}};
    Platform::Json components = Platform::Json::array(
        {{{"type", "Button"}}, {{"type", "Image"}}, {{"type", "GlamDash.ShopItem"}, {"fields", fields}}});
    if (item.costType == Cost::RV) {
      components.push_back({{"type", "GlamDash.RVButton"}, {"fields", {{"placement", "ShopItem"}}}});
    }
    // "old" is a marker: a label that still reads so was not written by its item. The icon is a
    // child of the label, and both go when the Price object is hidden.
    Platform::Json label{{"name", "Label"},
                         {"components", {{{"type", "Text"}, {"fields", {{"text", "old"}}}}}},
                         {"children", {{{"name", "Image"}, {"components", {{{"type", "Image"}}}}}}}};
    return {{"name", Name(item.type, item.id)},
            {"components", components},
            {"children", {{{"name", "Frame"}, {"active", false}}, {{"name", "Price"}, {"children", {label}}}}}};
  }

  Platform::Json SceneJson() const {
    Platform::Json pages = Platform::Json::array();
    Platform::Json items = Platform::Json::array();
    for (int page = 0; page < 3; ++page) {
      Platform::Json children = Platform::Json::array();
      for (const TestItem& item : catalogue) {
        if (Page(item.type) == page) children.push_back(ItemJson(item));
      }
      pages.push_back({{"name", "Page" + std::to_string(page)}, {"children", children}});
    }
    // Lists the items page by page, in catalogue order within a page, which matches the order of
    // the objects on the pages.
    for (int page = 0; page < 3; ++page) {
      for (const TestItem& item : catalogue) {
        if (Page(item.type) == page) items.push_back(Ref(PathOf(item.type, item.id), "GlamDash.ShopItem"));
      }
    }
    Platform::Json tabs = Platform::Json::array();
    Platform::Json tabObjects = Platform::Json::array();
    for (int tab = 0; tab < 3; ++tab) {
      std::string name = "Tab" + std::to_string(tab);
      tabObjects.push_back(
          {{"name", name},
           {"components",
            {{{"type", "Image"}},
             {{"type", "GlamDash.TabIconSwap"},
              {"fields", {{"onSprite", "on"}, {"offSprite", "off"}, {"tabImage", Ref("Shop/" + name, "Image")}}}}}}});
      tabs.push_back(Ref("Shop/" + name, "GlamDash.TabIconSwap"));
    }
    Platform::Json bodies = Platform::Json::array();
    Platform::Json bodyObjects = Platform::Json::array();
    // The number in the name is what ShownBody returns.
    for (int body = 0; body < 4; ++body) {
      std::string name = "Body" + std::to_string(body);
      bodyObjects.push_back({{"name", name}, {"components", {{{"type", "Animator"}, {"fields", {{"state", "Run"}}}}}}});
      bodies.push_back(Ref("Preview/" + name));
    }
    Platform::Json shopChildren = tabObjects;
    shopChildren.push_back(
        {{"name", "Scroll"},
         {"components", {{{"type", "ScrollView"}, {"fields", {{"content", Ref("Shop/Scroll/Content", "RectNode")}}}}}},
         {"children", {{{"name", "Content"}, {"components", {{{"type", "RectNode"}}}}, {"children", pages}}}}});
    // Starts hidden, as Free does, so seeing either one proves that the shop switched it on.
    shopChildren.push_back({{"name", "RandomUnlock"},
                            {"active", false},
                            {"components", {{{"type", "Button"}}}},
                            {"children",
                             {{{"name", "Price"}, {"components", {{{"type", "Text"}}}}},
                              {{"name", "Icon"}, {"components", {{{"type", "Image"}}}}}}}});
    shopChildren.push_back({{"name", "Free"}, {"active", false}});
    // The keys name the component's fields and must keep their spelling, odd ones such as
    // spcialOffers included.
    Platform::Json manager{
        {"shopHolder", Ref("Shop")},
        {"tabList", tabs},
        {"shopNotification", Ref("Badges/Affordable")},
        {"shopNewNotification", Ref("Badges/New")},
        {"shopItems", items},
        {"shopPages",
         {Ref("Shop/Scroll/Content/Page0"), Ref("Shop/Scroll/Content/Page1"), Ref("Shop/Scroll/Content/Page2")}},
        {"unlockRandomButton", Ref("Shop/RandomUnlock")},
        {"FreeButton", Ref("Shop/Free")},
        {"unlockRandomButtonText", Ref("Shop/RandomUnlock/Price", "Text")},
        {"unlockRandomButtonImage", Ref("Shop/RandomUnlock/Icon", "Image")},
        {"spcialOffers", Ref("Offers", "QXTOOL.SpecialOffers")},
        {"chestData", Ref("Chest", "ChestDataSO")},
        {"shopCharacter", Ref("Preview")},
        {"shopCharactersSkins", bodies}};
    // ShopManager, the badges and the preview stand outside Shop, which starts hidden: the manager
    // has to run, and the badges have to show, while the shop is closed. References may point at
    // objects further down the list, as those of ShopManager to Shop do.
    return Platform::Json::array({
        {{"name", "Wallet"}, {"components", {{{"type", "CurrencyManager"}}}}},
        {{"name", "AdsManager"}, {"components", {{{"type", "GlamDash.AdsManager"}}}}},
        {{"name", "GameManager"},
         {"components",
          {{{"type", "GlamDash.GameManager"}, {"fields", {{"shopTutorial", Ref("Tutorial")}}}},
           {{"type", "GlamDash.NoAnalytics"}}}}},
        {{"name", "Tutorial"},
         {"active", false},
         {"components", {{{"type", "Animator"}}}},
         {"children", {{{"name", "Hand"}}, {{"name", "Pointer"}}}}},
        {{"name", "ShopManager"}, {"components", {{{"type", "GlamDash.ShopManager"}, {"fields", manager}}}}},
        {{"name", "IAPManager"},
         {"components", {{{"type", "GlamDash.IAPManager"}, {"fields", {{"noAdsButton", Ref("NoAds")}}}}}}},
        {{"name", "NoAds"}},
        {{"name", "Badges"},
         {"children", {{{"name", "New"}, {"active", false}}, {{"name", "Affordable"}, {"active", false}}}}},
        {{"name", "Chest"},
         {"components", {{{"type", "ChestDataSO"}, {"fields", {{"cashSprite", "cash"}, {"diamondSprite", "diamond"}}}}}}},
        {{"name", "Offers"}, {"active", false}, {"components", {{{"type", "QXTOOL.SpecialOffers"}}}}},
        {{"name", "Preview"}, {"active", false}, {"children", bodyObjects}},
        {{"name", "Shop"},
         {"active", false},
         {"components", {{{"type", "GlamDash.Shop"}, {"fields", {{"Free", Ref("Shop/Free")}}}}}},
         {"children", shopChildren}},
    });
  }
};
