/*
 * Tests how the Skin, SkinGuy and MaterialSkin components follow the shop. For the first two a
 * choice arrives in two ways: through the shop's equipped list, read when a component becomes
 * active, and through the CallShopEquip event, heard while it is active. The tests fill that list
 * by hand, build components with numbered variants and ask which variant is shown; for
 * MaterialSkin they send the event and compare the renderer's materials.
 */
#include <gtest/gtest.h>

#include <vector>

#include "character/MaterialSkin.h"
#include "character/Skin.h"
#include "character/SkinGuy.h"
#include "core/BusSystem.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/render/Renderer.h"
#include "shop/ShopManager.h"

using GlamDash::BusSystem;
using GlamDash::CollectibleType;

namespace {

struct SkinEquipTest : ::testing::Test {
  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Log::TakeLines();
    shop = GlamDash::ShopManager::Instance();
    // One ID for each item type, indexed by the type's value: entry 0 is Hair, 7 is Skin and 8 is
    // Guy.
    shop->currentEquipedItems.assign(10, 0);
    // The list is the test's own: a live shop would record every equip in it.
    shop->SetEnabled(false);
  }
  void TearDown() override {
    BusSystem::ClearAll();
    Platform::Log::SetEchoToStderr(true);
  }

  // A component of type T with `count` variant objects under it.
  template <class T>
  T* WithVariants(int count, std::vector<Platform::SceneObject*>& variants, bool shown = true) {
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* owner = engine.CreateObject("Owner");
    owner->SetActive(shown);
    auto* component = owner->AddComponent<T>();
    for (int i = 0; i < count; ++i) {
      variants.push_back(engine.CreateObject("Variant" + std::to_string(i), &owner->GetNode()));
      component->skinList.emplace_back(variants.back());
    }
    return component;
  }
  // Returns the index of the single active variant, -1 for none and -2 for several. ActiveSelf
  // looks at the variant's own flag, so the answer also holds under a hidden owner.
  static int ShownIndex(const std::vector<Platform::SceneObject*>& variants) {
    int shown = -1;
    for (std::size_t i = 0; i < variants.size(); ++i) {
      if (!variants[i]->ActiveSelf()) continue;
      if (shown != -1) return -2;  // more than one
      shown = static_cast<int>(i);
    }
    return shown;
  }

  Platform::Engine engine;
  GlamDash::ShopManager* shop = nullptr;
};

TEST_F(SkinEquipTest, AnEquipShowsTheEntryOfEveryMatchingComponent) {
  std::vector<Platform::SceneObject*> hair, dress, body;
  WithVariants<Skin>(16, hair)->itemType = CollectibleType::Hair;
  WithVariants<Skin>(16, dress)->itemType = CollectibleType::Dress;
  WithVariants<Skin>(16, body)->itemType = CollectibleType::Skin;
  engine.Step(1.0f / 60);
  EXPECT_EQ(ShownIndex(hair), 0) << "the equipped item on enabling";

  struct Case {
    CollectibleType type;
    int id;
    int hair, dress, body;
  };
  // The cases run in order on the same components, so Hair 2 is still shown when Dress 5 arrives.
  // Skin 3 makes the three lists show entry 14, which is 3 + 11. Eyes match none of them, and Hair
  // 20 lies beyond 16 entries, so the hair list hides its variants while the others keep 14.
  for (Case c : {Case{CollectibleType::Hair, 2, 2, 0, 0}, Case{CollectibleType::Dress, 5, 2, 5, 0},
                 Case{CollectibleType::Skin, 3, 14, 14, 14}, Case{CollectibleType::Eyes, 1, 14, 14, 14},
                 Case{CollectibleType::Hair, 20, -1, 14, 14}}) {
    BusSystem::CallShopEquip(c.type, c.id);
    EXPECT_EQ(ShownIndex(hair), c.hair) << static_cast<int>(c.type) << " " << c.id;
    EXPECT_EQ(ShownIndex(dress), c.dress) << static_cast<int>(c.type) << " " << c.id;
    EXPECT_EQ(ShownIndex(body), c.body) << static_cast<int>(c.type) << " " << c.id;
  }
}

TEST_F(SkinEquipTest, AComponentShownLaterCatchesUpWithTheEquippedList) {
  struct Case {
    int skin;
    int hair;
    int expected;
  };
  // With body skin 0 the hair's own ID counts, here 4. Body skin 2 takes precedence over it and
  // shows entry 2 + 11 = 13.
  for (Case c : {Case{0, 4, 4}, Case{2, 4, 13}}) {
    shop->currentEquipedItems[7] = c.skin;
    shop->currentEquipedItems[0] = c.hair;
    std::vector<Platform::SceneObject*> hair;
    Skin* skin = WithVariants<Skin>(16, hair, false);
    skin->itemType = CollectibleType::Hair;
    engine.Step(1.0f / 60);
    // The shop is disabled, so this leaves the list alone; the entry shown later comes from the
    // list, not from this 1.
    BusSystem::CallShopEquip(CollectibleType::Hair, 1);
    EXPECT_EQ(ShownIndex(hair), -2) << "a hidden component does not follow equips";
    skin->Object().SetActive(true);
    EXPECT_EQ(ShownIndex(hair), c.expected);
  }
}

TEST_F(SkinEquipTest, ABoyShowsTheEquippedBoySkinOnly) {
  shop->currentEquipedItems[8] = 1;
  std::vector<Platform::SceneObject*> variants;
  WithVariants<SkinGuy>(3, variants);
  engine.Step(1.0f / 60);
  EXPECT_EQ(ShownIndex(variants), 1);
  BusSystem::CallShopEquip(CollectibleType::Hair, 2);
  EXPECT_EQ(ShownIndex(variants), 1);
  BusSystem::CallShopEquip(CollectibleType::Guy, 2);
  EXPECT_EQ(ShownIndex(variants), 2);
  BusSystem::CallShopEquip(CollectibleType::Guy, 7);
  EXPECT_EQ(ShownIndex(variants), -1) << "an ID beyond the list hides every variant";
}

TEST_F(SkinEquipTest, ASavedIdThatNamesNothingShowsTheTypesDefault) {
  struct Case {
    CollectibleType type;
    int saved;
  };
  // IDs just past the end (16 of 16, 3 of 3) and below zero. A saved one falls back to entry 0,
  // unlike an equip event beyond the list, which hides the variants.
  for (const Case& c : {Case{CollectibleType::Hair, 16}, Case{CollectibleType::Hair, -1}, Case{CollectibleType::Guy, 3},
                        Case{CollectibleType::Guy, -2}}) {
    SCOPED_TRACE(c.saved);
    Platform::Log::TakeLines();
    shop->currentEquipedItems.assign(10, 0);
    shop->currentEquipedItems[static_cast<std::size_t>(c.type)] = c.saved;
    std::vector<Platform::SceneObject*> variants;
    if (c.type == CollectibleType::Guy) {
      WithVariants<SkinGuy>(3, variants);
    } else {
      WithVariants<Skin>(16, variants)->itemType = c.type;
    }
    EXPECT_EQ(ShownIndex(variants), 0);
    EXPECT_TRUE(Platform::Log::Contains("\"ShopEquipedList\"")) << "the warning names the key";
  }
}

TEST_F(SkinEquipTest, AShortEquippedListIsLoggedAndChangesNothing) {
  // Three entries end at index 2, while the boy skin is read from index 8. Nothing is chosen then,
  // so both variants stay shown, which ShownIndex reports as -2.
  shop->currentEquipedItems.assign(3, 0);
  std::vector<Platform::SceneObject*> guys, eyes;
  WithVariants<SkinGuy>(2, guys);
  WithVariants<Skin>(2, eyes)->itemType = CollectibleType::Eyes;
  engine.Step(1.0f / 60);
  EXPECT_EQ(ShownIndex(guys), -2);
  EXPECT_EQ(ShownIndex(eyes), -2);
  EXPECT_TRUE(Platform::Log::Contains("has no entry"));
}

struct MaterialCase {
  std::vector<std::string> before;
  CollectibleType type;
  int id;
  std::vector<std::string> after;
};

TEST_F(SkinEquipTest, TheLastMaterialSlotTakesTheEquippedMaterial) {
  // A lone slot is also the last one; of three slots only the third changes; an equip of another
  // type does nothing; ID 9 lies beyond the three tones and is ignored.
  for (const MaterialCase& c : std::vector<MaterialCase>{
           {{"Body"}, CollectibleType::SkinColor, 2, {"Tone2"}},
           {{"Body", "Face", "Tone0"}, CollectibleType::SkinColor, 1, {"Body", "Face", "Tone1"}},
           {{"Body", "Tone0"}, CollectibleType::Eyes, 1, {"Body", "Tone0"}},
           {{"Body", "Tone0"}, CollectibleType::SkinColor, 9, {"Body", "Tone0"}},
       }) {
    Platform::Renderer* renderer = nullptr;
    {
      Platform::Engine::BuildScope scope(engine);
      Platform::SceneObject* object = engine.CreateObject("Mesh");
      renderer = object->AddComponent<Platform::Renderer>();
      renderer->materials = c.before;
      auto* skin = object->AddComponent<MaterialSkin>();
      skin->skinList = {"Tone0", "Tone1", "Tone2"};
      skin->itemType = CollectibleType::SkinColor;
      skin->thisMesh = renderer;
    }
    BusSystem::CallShopEquip(c.type, c.id);
    EXPECT_EQ(renderer->materials, c.after) << c.id;
    // Drops this mesh's listener, so the next equip reaches only the mesh of its own case.
    BusSystem::ClearAll();
  }
}

}  // namespace
