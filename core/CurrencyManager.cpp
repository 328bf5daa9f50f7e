/*
 * Keeps the three balances in memory and mirrors changes into the preference store. After loading,
 * UpdateCurrency does the changing: it checks the amount, stores the result, saves it unless a run
 * is on, and raises UpdateCoins so listeners can read the new numbers. The start of a run holds
 * back saving; a finished level, a new level load or disabling the component writes what was held.
 * BalanceOf and KeyOf must know the same currencies, or a balance would change without being
 * stored.
 */
#include "core/CurrencyManager.h"

#include <cmath>
#include <limits>
#include <utility>

#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/GameTypeNames.h"
#include "core/ManagerLookup.h"
#include "core/RemoteConfig.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "publisher/UIManager.h"

using GlamDash::BusSystem;
using GlamDash::Const;
using GlamDash::CurrencyType;

namespace {

// The balance a test channel starts from once something was saved.
constexpr int kPengCeBalance = 99999;

// Falls back to the number for a value without an enumerator name, so the log still tells which
// one it was.
std::string NameOf(CurrencyType type) {
  std::string_view name = Platform::EnumName(type);
  return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

const std::string* KeyOf(CurrencyType type) {
  switch (type) {
    case CurrencyType::SC:
      return &Const::CURRENTCASH_PREF;
    case CurrencyType::HC:
      return &Const::CURRENTDIAMONDS_PREF;
    case CurrencyType::Key:
      return &Const::CURRENTKEYS_PREF;
    default:
      return nullptr;
  }
}

float Tuned(GlamDash::RemoteParameter param) {
  return static_cast<float>(RemoteConfig::Instance()->GetRemoteValue(param));
}

}  // namespace

CurrencyManager* CurrencyManager::Instance() { return GlamDash::FindOrCreateManager(cached, "CurrencyManager"); }

void CurrencyManager::Reflect(Platform::ClassBuilder<CurrencyManager>& c) {
  c.Field("cash", &CurrencyManager::cash)
      .Field("diamonds", &CurrencyManager::diamonds)
      .Field("keys", &CurrencyManager::keys)
      .Op("UpdateCurrency", &CurrencyManager::UpdateCurrency)
      .Op("HasCurrency", &CurrencyManager::HasCurrency)
      .Op("GetCurrencyAmount", &CurrencyManager::GetCurrencyAmount);
}

void CurrencyManager::OnCreate() {
  LoadCash();
  LoadDiamonds();
  LoadKeys();
  // On a first start the loads raise this too, before all balances are in; this raise comes after
  // all three.
  BusSystem::CallUpdateCoins();
}

void CurrencyManager::OnEnable() {
  subscriptions.Add(BusSystem::OnUpdateCurrency, this, &CurrencyManager::UpdateCurrency);
  subscriptions.Add(BusSystem::OnNewLevelStart, this, &CurrencyManager::HandleRunStart);
  subscriptions.Add(BusSystem::OnLevelDone, this, &CurrencyManager::HandleRunEnd);
  // A level loaded over a run ends it too.
  subscriptions.Add(BusSystem::OnNewLevelLoad, this, &CurrencyManager::FlushHeld);
}

void CurrencyManager::OnDisable() { FlushHeld(); }

// A pickup saved on its own costs a commit each: a run's are saved together.
void CurrencyManager::HandleRunStart() { inRun = true; }

void CurrencyManager::HandleRunEnd(bool /*isWin*/) { FlushHeld(); }

void CurrencyManager::FlushHeld() {
  // From here UpdateCurrency saves at once again, until the next run starts.
  inRun = false;
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  if (prefs.HasUnsavedChanges()) prefs.Save();
}

void CurrencyManager::LoadCash() {
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  // No key means a first start. UpdateCurrency stores the key even for an amount of 0, so the
  // grant is not repeated.
  if (!prefs.HasKey(Const::CURRENTCASH_PREF)) {
    UpdateCurrency(CurrencyType::SC, Tuned(GlamDash::RemoteParameter::InitialCash));
    return;
  }
  int stored = prefs.GetInt(Const::CURRENTCASH_PREF);
  // On a test channel a stored 500 becomes 99999, while 120000 stays.
  if (stored < kPengCeBalance && QXTOOL::UIManager::IsPengCe()) {
    cash = kPengCeBalance;
    prefs.SetInt(Const::CURRENTCASH_PREF, kPengCeBalance);  // the next flush or the shutdown writes it
    return;
  }
  cash = stored;
}

void CurrencyManager::LoadDiamonds() {
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  if (!prefs.HasKey(Const::CURRENTDIAMONDS_PREF)) {
    UpdateCurrency(CurrencyType::HC, Tuned(GlamDash::RemoteParameter::InitialDiamonds));
    return;
  }
  if (prefs.GetInt(Const::CURRENTDIAMONDS_PREF) < kPengCeBalance && QXTOOL::UIManager::IsPengCe()) {
    prefs.SetInt(Const::CURRENTDIAMONDS_PREF, kPengCeBalance);
  }
  diamonds = prefs.GetInt(Const::CURRENTDIAMONDS_PREF);
}

void CurrencyManager::LoadKeys() {
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  if (prefs.HasKey(Const::CURRENTKEYS_PREF)) keys = prefs.GetInt(Const::CURRENTKEYS_PREF);
}

const int* CurrencyManager::BalanceOf(CurrencyType type) const {
  switch (type) {
    case CurrencyType::SC:
      return &cash;
    case CurrencyType::HC:
      return &diamonds;
    case CurrencyType::Key:
      return &keys;
    default:
      return nullptr;
  }
}

// The cast only removes the const that as_const added, so the switch exists once.
int* CurrencyManager::BalanceOf(CurrencyType type) { return const_cast<int*>(std::as_const(*this).BalanceOf(type)); }

void CurrencyManager::Store(CurrencyType type, int balance) {
  if (const std::string* key = KeyOf(type)) GetEngine().Prefs().SetInt(*key, balance);
}

void CurrencyManager::UpdateCurrency(CurrencyType costType, float amount) {
  // NaN would pass the range check below, as its comparisons are all false, and reach the cast to
  // int, which is undefined for it.
  if (!std::isfinite(amount)) {
    Platform::Log::Error("CurrencyManager: the amount of " + NameOf(costType) + " is not a finite number (" +
                         std::to_string(amount) + "); no balance changes");
    return;
  }
  // Fractions are dropped towards zero: 2.9 adds 2 and -2.9 takes 2. A double holds every int
  // exactly, so the sum can be checked before it is narrowed.
  double change = std::trunc(static_cast<double>(amount));
  if (int* balance = BalanceOf(costType)) {
    double next = *balance + change;
    // A balance of 2147483000 plus 1000 exceeds 2147483647 and is refused whole, not clamped.
    if (next < std::numeric_limits<int>::min() || next > std::numeric_limits<int>::max()) {
      Platform::Log::Error("CurrencyManager: adding " + std::to_string(change) + " to " + NameOf(costType) + " " +
                           std::to_string(*balance) + " leaves the range of a balance; no balance changes");
      return;
    }
    // Logs the count before the change.
    if (costType == CurrencyType::Key) Platform::Log::Info(std::to_string(keys));
    *balance = static_cast<int>(next);
    Store(costType, *balance);
  }
  // Reached for a currency without a balance too: no number changes, but the save and the raise
  // still happen.
  if (!inRun) GetEngine().Prefs().Save();
  BusSystem::CallUpdateCoins();
}

// An exact match is enough: 50 covers 50. A currency without a balance covers nothing, not even 0.
bool CurrencyManager::HasCurrency(CurrencyType costType, float amount) const {
  const int* balance = BalanceOf(costType);
  return balance != nullptr && static_cast<float>(*balance) >= amount;
}

// Gives empty text, not 0, for a currency without a balance.
std::string CurrencyManager::GetCurrencyAmount(CurrencyType costType) const {
  const int* balance = BalanceOf(costType);
  return balance != nullptr ? std::to_string(*balance) : std::string();
}
