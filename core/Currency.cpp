/*
 * Credits a track pickup once and removes it, and keeps the engine's list of shown pickups.
 * Collect raises the amount on the bus, where CurrencyManager adds it to the balance, then starts
 * the shrink and gives sound and vibration. Enabling puts the pickup in CurrencyPickups and
 * disabling takes it out, so the list follows what is shown.
 */
#include "core/Currency.h"

#include "core/BusSystem.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/haptics/Vibration.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

using GlamDash::BusSystem;
using GlamDash::CurrencyType;

void Currency::Reflect(Platform::ClassBuilder<Currency>& c) {
  c.Field("data", &Currency::data)
      .Field("type", &Currency::type)
      .Field("value", &Currency::value)
      .Op("Collect", &Currency::Collect);
}

void Currency::OnCreate() {
  data = CurrencyData(type, value);
}

// A pickup shown again goes to the end of the list with an empty PickupReach.
void Currency::OnEnable() { CurrencyPickups::Of(GetEngine()).Add(*this); }

void Currency::OnDisable() {
  // Not made again for a pickup that goes with the engine.
  if (auto* pickups = GetEngine().FindMade<CurrencyPickups>()) pickups->Remove(*this);
}

CurrencyPickups& CurrencyPickups::Of(Platform::Engine& engine) {
  if (CurrencyPickups* made = engine.FindMade<CurrencyPickups>()) return *made;
  return engine.Install(std::make_unique<CurrencyPickups>());
}

void Currency::Collect() {
  if (popping) {
    Platform::Log::Warning("Currency " + Object().Path() + ": already collected; nothing is credited again");
    return;
  }
  // The bus carries amounts as float, which holds whole numbers exactly up to 16,777,216.
  BusSystem::CallUpdateCurrency(type, static_cast<float>(value));
  Pop();
  Feedback();
}

// Has no guard of its own: Collect checks popping first.
void Currency::Pop() {
  popping = true;
  if (auto* volume = Object().GetComponent<Platform::Collider>()) {
    volume->SetEnabled(false);
  } else {
    Platform::Log::Warning("Currency " + Object().Path() + ": no collision volume to switch off");
  }
  // The burst is found by its place, so it must stay the first child.
  if (Platform::Node* burst = GetNode().Child(0)) {
    burst->Object().SetActive(true);
  } else {
    Platform::Log::Warning("Currency " + Object().Path() + ": no burst effect to show");
  }
  Platform::ObjectRef self(&Object());
  Platform::Tween::Scale(Object(), 0, kPopSeconds).SetEase(Platform::Ease::InBack).OnComplete([self] {
    if (Platform::SceneObject* pickup = self.Get()) pickup->GetEngine().Destroy(pickup);
  });
}

void Currency::Feedback() const {
  // Cash has no sound here; diamonds and keys do.
  if (type == CurrencyType::HC) BusSystem::CallSoundPlay(GlamDash::SoundEffects::Diamond);
  if (type == CurrencyType::Key) BusSystem::CallSoundPlay(GlamDash::SoundEffects::Key);
  if (GlamDash::GameManager::Instance()->canVibrate) Platform::Vibration::Of(GetEngine()).Short();
}
