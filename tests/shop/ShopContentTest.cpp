/*
 * Checks the shop's real content against what the code expects to find in it: the catalogue, the
 * character models, the materials and the starting outfit. The fixture's helpers gather ids per
 * type, find one item and read the mesh and material a model shows for it. The catalogue and model
 * tests walk those ids, so a newly added piece is covered as well. The last test plays through
 * choosing a dress, closing the shop and restarting, to see it on the heroine.
 */
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/CharacterInventory.h"
#include "character/CharacterMovement.h"
#include "character/MaterialSkin.h"
#include "character/Skin.h"
#include "character/SkinGuy.h"
#include "core/BusSystem.h"
#include "core/CurrencyManager.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "platform/animation/Animator.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ContentLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "publisher/SpecialOffers.h"
#include "screens/ChestDataSO.h"
#include "shop/IAPManager.h"
#include "shop/RVButton.h"
#include "shop/ShopItem.h"
#include "shop/ShopManager.h"
#include "support/GameFixture.h"

using GlamDash::CollectibleType;
using GlamDash::CurrencyType;
using GlamDash::ShopItem;

namespace {

// These types are compared piece by piece on the models; Skin, Guy and Bundle get checks of their
// own.
constexpr CollectibleType kOutfitTypes[] = {
    CollectibleType::Hair,      CollectibleType::Dress,     CollectibleType::Shoes, CollectibleType::Legs,
    CollectibleType::Accessory, CollectibleType::SkinColor, CollectibleType::Eyes};

struct ShopContentTest : GameFixture {
  GlamDash::ShopManager& Shop() const { return *engine->FindFirst<GlamDash::ShopManager>(true); }
  // Ids are collected in sets, so an item listed twice counts once here; duplicates are caught by
  // ownership key in the catalogue test.
  std::map<CollectibleType, std::set<int>> CatalogueIds() const {
    std::map<CollectibleType, std::set<int>> ids;
    for (const auto& ref : Shop().shopItems) ids[ref->data.ItemType()].insert(ref->data.ID());
    return ids;
  }
  ShopItem* Find(CollectibleType type, int id) const {
    for (const auto& ref : Shop().shopItems) {
      if (ref->data.ItemType() == type && ref->data.ID() == id) return ref.Get();
    }
    return nullptr;
  }

  // What a model shows for item `id` of an outfit type, as (mesh, material),
  // or nothing when the model has no variant for it.
  static std::optional<std::pair<std::string, std::string>> Look(Platform::SceneObject& model, CollectibleType type,
                                                                 int id) {
    // The first Skin of the type decides: a missing entry for the id ends the search with nothing
    // instead of trying another component. A Skin holds a separate object per id, and the look is
    // that object's mesh with its last material.
    for (Skin* skin : model.GetComponentsInChildren<Skin>(true)) {
      if (skin->itemType != type) continue;
      if (id >= static_cast<int>(skin->skinList.size()) || !skin->skinList[static_cast<std::size_t>(id)]) return {};
      auto* renderer = skin->skinList[static_cast<std::size_t>(id)]->GetComponent<Platform::Renderer>();
      if (renderer == nullptr || renderer->materials.empty()) return {};
      return std::pair{renderer->mesh, renderer->materials.back()};
    }
    // Types without a Skin fall back to MaterialSkin, where the mesh stays and the id picks the
    // material, so two looks differ by material name alone.
    for (MaterialSkin* tone : model.GetComponentsInChildren<MaterialSkin>(true)) {
      if (tone->itemType != type || !tone->thisMesh) continue;
      if (id >= static_cast<int>(tone->skinList.size())) return {};
      return std::pair{tone->thisMesh->mesh, tone->skinList[static_cast<std::size_t>(id)]};
    }
    return {};
  }
};

}  // namespace

TEST_F(ShopContentTest, TheCatalogueHoldsWhatTheShopReliesOn) {
  StartInGame();
  // Kept non-const because operator[] gives an empty set for a type with no items, so the check
  // fails with its message instead of throwing.
  auto ids = CatalogueIds();
  // Walks the enum by number from 0 to Guy, so its values must stay contiguous for the casts to
  // name real types.
  for (int type = 0; type <= static_cast<int>(CollectibleType::Guy); ++type) {
    EXPECT_TRUE(ids[static_cast<CollectibleType>(type)].count(0)) << "no default item of type " << type;
  }
  EXPECT_TRUE(ids[CollectibleType::Hair].count(1)) << "the tutorial's hair";
  for (CollectibleType type : {CollectibleType::Hair, CollectibleType::Dress, CollectibleType::Legs,
                               CollectibleType::Shoes, CollectibleType::Accessory}) {
    // A bundle dresses her in the same piece number across these five types, so a gap here would
    // leave it one piece short.
    for (int id : {7, 9, 11}) {
      EXPECT_TRUE(ids[type].count(id)) << Platform::EnumName(type) << " " << id << " for a bundle";
    }
  }
  for (CollectibleType type : kOutfitTypes) EXPECT_GE(ids[type].size(), 12u) << Platform::EnumName(type);
  EXPECT_EQ(ids[CollectibleType::Bundle], (std::set<int>{0, 1, 2}));
  EXPECT_GE(ids[CollectibleType::Guy].size(), 7u);
  ASSERT_GE(ids[CollectibleType::Skin].size(), 9u);
  ASSERT_TRUE(Shop().chestData);
  const std::vector<std::string>& rare = Shop().chestData->rareSpriteList;
  // Skin 0 is the default and has no chest picture, so nine skins need eight pictures and skin 3
  // uses entry 2.
  EXPECT_EQ(rare.size(), ids[CollectibleType::Skin].size() - 1) << "a chest picture per rare skin";
  for (int skin = 1; skin < static_cast<int>(ids[CollectibleType::Skin].size()); ++skin) {
    ShopItem* item = Find(CollectibleType::Skin, skin);
    ASSERT_NE(item, nullptr) << "skins are numbered from 1 without a gap";
    if (static_cast<std::size_t>(skin) <= rare.size()) {
      EXPECT_EQ(item->unlockedSprite, rare[static_cast<std::size_t>(skin - 1)]) << "the chest's pictures, in order";
    }
  }
  EXPECT_TRUE(Shop().shopNotification && Shop().shopNewNotification) << "the shop button's badges";

  EXPECT_NE(engine->FindFirst<GlamDash::IAPManager>(true), nullptr) << "bundles 1 and 2 buy no ads through it";
  EXPECT_TRUE(Shop().spcialOffers) << "where a paid offer's tap leads";
  Platform::SceneObject* tutorial = engine->FindFirst<GlamDash::GameManager>(true)->shopTutorial.Get();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_NE(tutorial->GetNode().Child(1), nullptr) << "the tutorial's pointer is its second child";
  EXPECT_NE(tutorial->GetComponent<Platform::Animator>(), nullptr);

  std::set<std::string> names;
  for (const auto& ref : Shop().shopItems) {
    ShopItem& item = *ref;
    // The key must be unique, since two items sharing one would also share their saved ownership.
    std::string what = item.OwnershipKey();
    EXPECT_TRUE(names.insert(what).second) << what << " twice";
    EXPECT_TRUE(item.selectedBorder) << what << " has no frame";
    EXPECT_NE(item.GetComponent<Platform::Button>(), nullptr) << what;
    if (item.costType == CurrencyType::RV) {
      EXPECT_NE(item.GetComponent<GlamDash::RVButton>(), nullptr) << what;
    }
    // Free and randomly unlocked items skip the price checks; the rest need a label with a direct
    // child named exactly "Image".
    if (item.isFree || item.randomUnlock) continue;
    ASSERT_TRUE(item.costText) << what << " has no price label";
    bool icon = false;
    for (Platform::Node* child : item.costText->GetNode().Children()) icon |= child->Object().Name() == "Image";
    EXPECT_TRUE(icon) << what << "'s price label has no \"Image\"";
  }
}

TEST_F(ShopContentTest, EveryPieceIsOnTheHeroineAndThePreviewAndLooksItsOwn) {
  StartInGame();
  auto ids = CatalogueIds();
  Platform::MaterialLibrary materials;
  // The renderers name their materials by string, so the colours have to be looked up in the
  // library loaded from the content folder.
  ASSERT_TRUE(materials.Load(Platform::ContentLoader::ContentDir() / "render" / "materials.json"));
  Platform::SceneObject* heroine = engine->FindByPath("Heroine/Models/Model0");
  Platform::SceneObject* preview = Shop().shopCharactersSkins.at(0).Get();
  ASSERT_NE(heroine, nullptr);
  ASSERT_NE(preview, nullptr);
  for (CollectibleType type : kOutfitTypes) {
    // A new set per type: two pieces of one type may not share both mesh and material, though
    // pieces of different types may.
    std::set<std::pair<std::string, std::string>> looks;
    for (int id : ids[type]) {
      SCOPED_TRACE(std::string(Platform::EnumName(type)) + " " + std::to_string(id));
      auto worn = Look(*heroine, type, id);
      ASSERT_TRUE(worn) << "missing on the heroine";
      EXPECT_EQ(Look(*preview, type, id), worn) << "the preview wears it otherwise";
      EXPECT_TRUE(looks.insert(*worn).second) << "looks like another piece";
      const Platform::Material* material = materials.Find(worn->second);
      ASSERT_TRUE(material != nullptr && material->colors.count("color")) << "no colour for " << worn->second;
      Platform::Color card = Find(type, id)->GetComponent<Platform::Image>()->color;
      Platform::Color piece = material->colors.at("color");
      // The three channel differences are summed, so 0.004 in each gives 0.012 and fails; alpha is
      // not compared.
      EXPECT_TRUE(std::abs(card.r - piece.r) + std::abs(card.g - piece.g) + std::abs(card.b - piece.b) < 0.01f)
          << "the shop card is not the colour she wears";
    }
  }
  auto* movement = engine->FindFirst<GlamDash::CharacterMovement>(true);
  for (int skin : ids[CollectibleType::Skin]) {
    // at() throws when the list is too short, which fails the test, and the check itself catches
    // an entry left unset.
    EXPECT_TRUE(movement->characterList.at(static_cast<std::size_t>(skin))) << "heroine model for skin " << skin;
    EXPECT_TRUE(Shop().shopCharactersSkins.at(static_cast<std::size_t>(skin))) << "preview body for skin " << skin;
  }
  Platform::SceneObject* guy = engine->FindTemplate("Guy");
  ASSERT_NE(guy, nullptr);
  auto* boySkin = guy->GetComponentInChildren<SkinGuy>(true);
  ASSERT_NE(boySkin, nullptr);
  for (int boy : ids[CollectibleType::Guy]) {
    // The id is an index into skinList, so the list must be longer than the highest boy id.
    EXPECT_LT(boy, static_cast<int>(boySkin->skinList.size())) << "boy " << boy;
  }
}

TEST_F(ShopContentTest, SheStartsInHerDefaultsAndRunsInWhatTheShopDressedHerIn) {
  StartInGame();
  auto* inventory = engine->FindFirst<GlamDash::CharacterInventory>(true);
  std::set<CollectibleType> types;
  for (const GlamDash::CollectibleData& item : inventory->collectibleList) {
    EXPECT_EQ(item.ID, 0) << Platform::EnumName(item.Type);
    types.insert(item.Type);
  }
  EXPECT_EQ(types.size(), std::size(kOutfitTypes)) << "one starting piece per type";

  EXPECT_TRUE(Shop().shopNewNotification->ActiveInHierarchy()) << "a shop never opened";
  GlamDash::BusSystem::CallUpdateCurrency(CurrencyType::SC, 1000);
  Shop().OpenShop();
  EXPECT_FALSE(Shop().shopNewNotification->ActiveSelf());
  engine->Step(kFrame);
  engine->FindByPath("Canvas/Shop/Scroll/Content/Outfits/Dress_3")->GetComponent<Platform::Button>()->Click();
  // Slot 1 is the dress slot, and tapping the card alone is enough to wear the piece.
  EXPECT_EQ(Shop().currentEquipedItems[1], 3);
  Shop().CloseShop();
  engine->Step(kFrame);
  Restart();
  // After the restart the outfit has to come from what was saved. Dress_3 must be visible through
  // all its parents, while Dress_0 must be switched off itself, not merely hidden by one of them.
  EXPECT_TRUE(engine->FindByPath("Heroine/Models/Model0/Dress/Dress_0/DressLooks/Dress_3")->ActiveInHierarchy());
  EXPECT_FALSE(engine->FindByPath("Heroine/Models/Model0/Dress/Dress_0/DressLooks/Dress_0")->ActiveSelf());
}
