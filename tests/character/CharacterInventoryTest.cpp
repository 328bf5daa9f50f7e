/*
 * Checks that the worn-item list, the visible pieces and the outfit blend stay in step as items
 * arrive. Each test starts from the shared scene, where the first level load has already dressed
 * the base model in its four bad pieces, then raises bus events or calls the inventory directly.
 * Results are read back from the list, the pieces' active flags, the recorded sounds and the
 * animator's Blend value.
 */
#include "backends/headless/HeadlessBackend.h"
#include "CharacterMovementTestScene.h"

using namespace GlamDash;

namespace {

class CharacterInventoryTest : public HeroineScene {
 protected:
  std::vector<Equipable*> Pieces(int model) {
    // Passing true brings in inactive pieces too; unworn ones are inactive, so without it the
    // checks would miss half of them.
    return movement->characterList[static_cast<std::size_t>(model)]->GetComponentsInChildren<Equipable>(true);
  }
  float Blend() { return HeroineAnim().GetFloat("Blend"); }
};

}  // namespace

TEST_F(CharacterInventoryTest, ResetWearsTheBadPiecesSilently) {
  BusRecorder bus;
  inventory->ResetInventory();
  EXPECT_TRUE(bus.raises.empty()) << "no sound";
  ASSERT_EQ(inventory->collectibleList.size(), 4u);
  for (const CollectibleData& item : inventory->collectibleList) EXPECT_FALSE(item.IsGood);
  for (Equipable* piece : Pieces(0)) {
    EXPECT_EQ(piece->Object().ActiveSelf(), !piece->isGood);
    if (auto* sparkle = piece->Object().GetComponentInChildren<Platform::ParticleEffect>(true)) {
      EXPECT_FALSE(sparkle->Object().ActiveSelf()) << "no piece effect on a reset";
    }
  }
  EXPECT_EQ(inventory->CorrectRatio(), 0.0f);
}

TEST_F(CharacterInventoryTest, NewItemsReplaceTheirTypeWithFeedback) {
  struct Case {
    CollectibleData item;
    SoundEffects sound;
    std::size_t entries;
    int good;
  };
  // The rows share one outfit, so their order matters. From four bad items, the good dress
  // replaces the bad one (4 entries, 1 good), the bad hair replaces itself, and eyes, a type not
  // worn so far, are appended (5 entries, 2 good).
  const Case cases[] = {
      {{CollectibleType::Dress, 1, true}, SoundEffects::Wow, 4, 1},
      {{CollectibleType::Dress, 1, true}, SoundEffects::Wow, 4, 1},    // the same good again
      {{CollectibleType::Hair, 0, false}, SoundEffects::Wrong, 4, 1},  // the bad one already worn
      {{CollectibleType::Eyes, 2, true}, SoundEffects::Wow, 5, 2},     // no piece for eyes
  };
  game->canVibrate = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.item.Type));
    // A fresh recorder for each row, so the list holds just this row's one sound.
    BusRecorder bus;
    BusSystem::CallItemCollect(c.item);
    EXPECT_EQ(Sounds(bus), std::vector{c.sound});
    EXPECT_EQ(inventory->collectibleList.size(), c.entries);
    EXPECT_EQ(inventory->CorrectCollected(), c.good);
    EXPECT_EQ(inventory->collectibleList.back(), c.item) << "the latest change comes last";
  }
  // One vibration for each row, in order: short for the good items, error for the bad hair.
  EXPECT_EQ(Platform::HeadlessBackend::Of(engine)->TakeVibrations(),
            (std::vector<std::string>{"short", "short", "error", "short"}));
  for (Equipable* piece : Pieces(0)) {
    if (piece->type != CollectibleType::Dress) continue;
    EXPECT_EQ(piece->Object().ActiveSelf(), piece->id == 1);
    if (piece->id == 1) {
      EXPECT_TRUE(piece->Object().GetComponentInChildren<Platform::ParticleEffect>(true)->Object().ActiveSelf());
    }
  }
}

TEST_F(CharacterInventoryTest, AWornItemCountsWhateverItsFlag) {
  // She wears dress 0 as a bad item, so a match here means that type and id are compared and the
  // flag is not.
  EXPECT_TRUE(inventory->CheckItemAvailable({CollectibleType::Dress, 0, true}));
  EXPECT_FALSE(inventory->CheckItemAvailable({CollectibleType::Dress, 1, true}));
  EXPECT_FALSE(inventory->CheckItemAvailable({CollectibleType::Hair, 5, false}));
}

TEST_F(CharacterInventoryTest, NothingWornAnswersARatioOfZero) {
  for (Equipable* piece : Pieces(0)) piece->isGood = true;
  // With no bad piece left the reset finds nothing to wear; zero good out of zero items must then
  // give 0, not a division by zero.
  inventory->ResetInventory();
  EXPECT_TRUE(inventory->collectibleList.empty());
  EXPECT_EQ(inventory->CorrectRatio(), 0.0f);
  engine.Advance(40, kFrame);
  EXPECT_EQ(Blend(), 0.0f);
}

TEST_F(CharacterInventoryTest, ABlendRestartsFromThePreviousTarget) {
  // 40 frames are about 0.67 s, longer than the half-second blend, so an earlier blend has ended
  // by now.
  engine.Advance(40, kFrame);
  BusSystem::CallItemCollect({CollectibleType::Dress, 1, true});  // towards 0.25
  engine.Advance(6, kFrame);
  EXPECT_GT(Blend(), 0.0f);
  EXPECT_LT(Blend(), 0.25f);
  BusSystem::CallItemCollect({CollectibleType::Hair, 1, true});  // towards 0.5
  EXPECT_EQ(inventory->currentTransitionVal, 0.25f);
  // No frame has passed since the call, yet the first step of the new blend is applied: 0.25 +
  // 0.25 * (1/60) / 0.5 is about 0.2583.
  EXPECT_NEAR(Blend(), 0.25f + 0.25f * kFrame / 0.5f, 1e-4f) << "jumps to the old target at once";
  engine.Advance(40, kFrame);
  EXPECT_FLOAT_EQ(Blend(), 0.5f);
  EXPECT_FLOAT_EQ(inventory->currentTransitionVal, 0.5f);
}

TEST_F(CharacterInventoryTest, ClosingTheShopRebuildsFromTheShownModel) {
  BusSystem::CallShopEquip(CollectibleType::Skin, 1);
  EXPECT_EQ(movement->currentCharacter.Get(), movement->characterList[1].Get());
  BusSystem::CallShopClose();
  // Model 1 has a single piece, the bad dress 5, so none of the base model's four entries may
  // remain.
  EXPECT_EQ(inventory->collectibleList, (std::vector<CollectibleData>{{CollectibleType::Dress, 5, false}}));
}
