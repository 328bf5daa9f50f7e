/*
 * Shared fixture for the character tests: it builds a small scene in a seeded engine, runs one
 * frame, and offers helpers to put objects in her way, dress her, start the run and read back
 * sounds and effects. The Place helpers put a trigger at her current position, and the contact
 * comes with the next frame, which Touch steps. Because she moves while running, place an object
 * right before the frame that should touch it. The bus and the log outlive a test, so SetUp
 * empties the log and TearDown the bus.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/CharacterInventory.h"
#include "character/CharacterMovement.h"
#include "character/CharacterTypes.h"
#include "character/EndFemale.h"
#include "character/EndMale.h"
#include "character/Equipable.h"
#include "character/FollowerTypes.h"
#include "character/GuyCollect.h"
#include "core/BusRecorder.h"
#include "core/BusSystem.h"
#include "core/Collectible.h"
#include "core/GameManager.h"
#include "core/IAnalytics.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/haptics/Vibration.h"
#include "platform/render/ParticleEffect.h"

// A tiny level: the heroine with two models (the base one wearing four
// types, each with a bad and a good piece; a full-body skin with one bad
// piece), her effects, a follower container, and a game manager that raises
// the first level load. Objects the test touches are put where she stands.
class HeroineScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;
  // The order counts: Wear hands out good pieces from the front, so Wear(2) means good hair and
  // dress, bad shoes and legs.
  static constexpr GlamDash::CollectibleType kWornTypes[] = {
      GlamDash::CollectibleType::Hair, GlamDash::CollectibleType::Dress, GlamDash::CollectibleType::Shoes,
      GlamDash::CollectibleType::Legs};

  static Platform::EngineOptions Options() {
    Platform::EngineOptions options;
    // A fixed seed and deterministic mode make random choices repeat from run to run.
    options.seed = 7;
    options.deterministic = true;
    options.registerTypes = [](Platform::TypeRegistry& registry) {
      GlamDash::RegisterCharacterTypes(registry);
      RegisterFollowerAndSkinTypes(registry);
    };
    return options;
  }

  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    // Discards lines left by earlier tests, so a later Log::Contains cannot match them.
    Platform::Log::TakeLines();
    {
      // The scope closes before the first frame. The lists and references the components need are
      // filled inside it, after AddComponent.
      Platform::Engine::BuildScope scope(engine);
      BuildHeroine();
      Platform::SceneObject* manager = engine.CreateObject("GameManager");
      manager->AddComponent<GlamDash::NoAnalytics>();
      game = manager->AddComponent<GlamDash::GameManager>();
      level = engine.CreateObject("Level");
    }
    engine.Step(kFrame);  // model selection, then the first level load
  }
  void TearDown() override {
    // Runs while the engine member still exists; handlers left on the static bus would otherwise
    // outlive the objects they belong to.
    GlamDash::BusSystem::ClearAll();
    Platform::Log::SetEchoToStderr(true);
  }

  void BuildHeroine() {
    heroine = engine.CreateObject("Heroine");
    // Kinematic until the run starts, when it is switched off; crossing the end line switches it
    // on again.
    heroine->AddComponent<Platform::Body>()->isKinematic = true;
    heroine->AddComponent<Platform::Collider>();
    inventory = heroine->AddComponent<GlamDash::CharacterInventory>();
    movement = heroine->AddComponent<GlamDash::CharacterMovement>();
    // AddModel appends to characterList, so the call order sets the model index: base 0, skin 1.
    Platform::SceneObject* base = AddModel("Model0");
    for (GlamDash::CollectibleType type : kWornTypes) {
      AddPiece(*base, type, 0, false);
      Platform::SceneObject* good = AddPiece(*base, type, 1, true);
      Platform::SceneObject* sparkle = engine.CreateObject("Sparkle", &good->GetNode());
      sparkle->AddComponent<Platform::ParticleEffect>();
      // Hidden at first, so a test that finds it active knows that wearing the piece switched it
      // on.
      sparkle->SetActive(false);
    }
    Platform::SceneObject* skin = AddModel("Model1");
    AddPiece(*skin, GlamDash::CollectibleType::Dress, 5, false);
    movement->guyContainer = engine.CreateObject("Guys", &heroine->GetNode());
    movement->bestParticle = engine.CreateObject("Best", &heroine->GetNode());
    movement->smellEffect = engine.CreateObject("Smell", &heroine->GetNode());
    Platform::SceneObject* water = engine.CreateObject("Water", &heroine->GetNode());
    water->SetActive(false);
    movement->waterEffect = water;
  }
  Platform::SceneObject* AddModel(const std::string& name) {
    Platform::SceneObject* model = engine.CreateObject(name, &heroine->GetNode());
    model->AddComponent<Platform::Animator>();
    movement->characterList.emplace_back(model);
    return model;
  }
  Platform::SceneObject* AddPiece(Platform::SceneObject& model, GlamDash::CollectibleType type, int id, bool isGood) {
    Platform::SceneObject* piece = engine.CreateObject("Piece", &model.GetNode());
    auto* equipable = piece->AddComponent<GlamDash::Equipable>();
    equipable->type = type;
    equipable->id = id;
    equipable->isGood = isGood;
    return piece;
  }

  // An object with a trigger volume where the heroine stands, under parent
  // (the level when none).
  Platform::SceneObject* Place(const std::string& tag, Platform::SceneObject* parent = nullptr) {
    Platform::Engine::BuildScope scope(engine);
    // Falls back to the level, so level must be set before a call without a parent.
    Platform::SceneObject* object = engine.CreateObject(tag, &(parent != nullptr ? parent : level)->GetNode());
    object->SetTag(tag);
    // Set in world space after parenting, so the object lands on her even under a parent that
    // stands elsewhere, such as a hazard root.
    object->GetNode().SetPosition(heroine->GetNode().Position());
    object->AddComponent<Platform::Collider>();
    return object;
  }
  GlamDash::Collectible& PlaceClothing(GlamDash::CollectibleType type, int id, bool isGood,
                                       Platform::SceneObject* parent = nullptr) {
    // Held open around the inner scope in Place, so type, id and isGood are set before the outer
    // scope closes.
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* object = Place("Collectible", parent);
    auto* pickup = object->AddComponent<GlamDash::Collectible>();
    pickup->type = type;
    pickup->id = id;
    pickup->isGood = isGood;
    return *pickup;
  }
  GuyCollect& PlaceBoy(GlamDash::CollectibleType type, int id) {
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* object = Place("Guy");
    object->AddComponent<Platform::Animator>();
    auto* boy = object->AddComponent<GuyCollect>();
    boy->type = type;
    boy->id = id;
    return *boy;
  }
  // A hazard root with its trigger as a child, touched in the next frame.
  Platform::SceneObject* PlaceHazard(const std::string& tag) {
    Platform::SceneObject* root = nullptr;
    {
      Platform::Engine::BuildScope scope(engine);
      root = engine.CreateObject(tag + "Root", &level->GetNode());
      // Two units aside, while the child trigger placed below goes to her own position.
      root->GetNode().SetPosition(heroine->GetNode().Position() + Platform::Vec3{2, 0, 0});
      root->AddComponent<Platform::Animator>();
    }
    Place(tag, root);
    return root;
  }
  void Touch() { engine.Step(kFrame); }

  // Wears good pieces of the first `good` types and bad ones of the rest.
  void Wear(int good) {
    for (int i = 0; i < 4; ++i) {
      // Id 1 is the good piece and id 0 the bad one, as built above. Wear(3) leaves 3 of 4 good, a
      // ratio of 0.75. Each call raises an item event, so a live recorder also picks up its sound.
      GlamDash::BusSystem::CallItemCollect({kWornTypes[i], i < good ? 1 : 0, i < good});
    }
  }
  void StartRun() {
    GlamDash::BusSystem::CallNewLevelStart();
    // 95 frames are about 1.58 s, a little past the start wait, so she has already moved forward
    // when this returns.
    engine.Advance(95, kFrame);
  }
  // A boy met on the track who now follows her.
  GuyCollect& Follower() {
    // Hair 0 is what she wears after a level load, so the boy's type and id match a worn item.
    // Call this before Wear swaps the hair.
    GuyCollect& boy = PlaceBoy(GlamDash::CollectibleType::Hair, 0);
    Touch();
    return boy;
  }
  std::vector<GlamDash::SoundEffects> Sounds(const BusRecorder& bus) const {
    std::vector<GlamDash::SoundEffects> sounds;
    for (const BusRecorder::Raise& raise : bus.raises) {
      // Other events are skipped; std::get throws if the argument does not hold a SoundEffects.
      if (raise.name == "OnSoundPlay") sounds.push_back(std::get<GlamDash::SoundEffects>(raise.args[0]));
    }
    return sounds;
  }
  // A reference to nothing counts as not shown.
  static bool Shown(const Platform::ObjectRef& ref) { return ref && ref->ActiveSelf(); }
  // Looked up on each call, because a model change points anim at another animator; do not keep
  // the result across one.
  Platform::Animator& HeroineAnim() { return *movement->anim.Get(); }

  // Owns the scene's objects; the pointers below are filled by SetUp and must not be deleted.
  Platform::Engine engine{Options()};
  Platform::SceneObject* heroine = nullptr;
  Platform::SceneObject* level = nullptr;
  GlamDash::CharacterMovement* movement = nullptr;
  GlamDash::CharacterInventory* inventory = nullptr;
  GlamDash::GameManager* game = nullptr;
};
