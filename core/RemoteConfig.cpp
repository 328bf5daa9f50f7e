/*
 * Answers tuning parameters from a map of built-in integers. GetRemoteValue() turns the parameter
 * into a key through KeyOf() and looks that key up in defaults, which the constructor fills.
 * FetchComplete() reads the starting balances the same way and hands them to BusSystem for a
 * currency with no saved preference.
 */
#include "core/RemoteConfig.h"

#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/GameTypeNames.h"
#include "core/ManagerLookup.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

using GlamDash::Const;
using GlamDash::RemoteParameter;

namespace {

const std::string* KeyOf(RemoteParameter param) {
  switch (param) {
    case RemoteParameter::CashRewardRV:
      return &Const::CASHREWARDRV_REMOTE;
    case RemoteParameter::CashReward:
      return &Const::CASHREWARD_REMOTE;
    case RemoteParameter::InitialDiamonds:
      return &Const::INITIALDIAMONDS_REMOTE;
    case RemoteParameter::InitialCash:
      return &Const::INITIALCASH_REMOTE;
    case RemoteParameter::SteerSpeed:
      return &Const::STEERSPEED_REMOTE;
    case RemoteParameter::WalkSpeed:
      return &Const::WALKSPEED_REMOTE;
    case RemoteParameter::InterstitialTimer:
      return &Const::INTERSTITIALTIMER_REMOTE;
    case RemoteParameter::FirstInterstitialTimer:
      return &Const::FIRSTINTERSTITIALTIMER_REMOTE;
  }
  // Reached by a value that matches no case, such as a stray integer cast to the enum;
  // GetRemoteValue() turns the null into a warning and 0.
  return nullptr;
}

}  // namespace

RemoteConfig::RemoteConfig()
    : defaults({{Const::CASHREWARDRV_REMOTE, 300},
                {Const::CASHREWARD_REMOTE, 100},
                {Const::INITIALDIAMONDS_REMOTE, 100},
                {Const::INITIALCASH_REMOTE, 0},
                {Const::STEERSPEED_REMOTE, 3},
                {Const::WALKSPEED_REMOTE, 10},
                {Const::INTERSTITIALTIMER_REMOTE, 30},
                {Const::FIRSTINTERSTITIALTIMER_REMOTE, 30}}) {}

// Null when the cached config is gone and no engine is running, so callers have to check.
RemoteConfig* RemoteConfig::Instance() { return GlamDash::FindOrCreateManager(cached, "RemoteConfig"); }

void RemoteConfig::Reflect(Platform::ClassBuilder<RemoteConfig>& c) {
  // The getter returns the map by value: a reader gets a copy and cannot change defaults through
  // it.
  c.Property<std::map<std::string, int>>("defaults", [](RemoteConfig& self) { return self.defaults; })
      .Op("GetRemoteValue", &RemoteConfig::GetRemoteValue)
      .Op("FetchComplete", &RemoteConfig::FetchComplete)
      .Op("DisplayAllKeys", &RemoteConfig::DisplayAllKeys)
      .Op("DisplayData", &RemoteConfig::DisplayData);
}

int RemoteConfig::GetRemoteValue(RemoteParameter param) const {
  const std::string* key = KeyOf(param);
  if (key == nullptr) {
    Platform::Log::Warning("RemoteConfig: no tuning parameter " + std::to_string(static_cast<int>(param)) +
                           "; answering 0");
    return 0;
  }
  // Looking up with find keeps the method const and does not add an entry for a missing key, as
  // the index operator would.
  auto it = defaults.find(*key);
  if (it == defaults.end()) {
    Platform::Log::Warning("RemoteConfig: no value for \"" + *key + "\"; answering 0");
    return 0;
  }
  return it->second;
}

void RemoteConfig::FetchComplete(FetchTask fetchTask) {
  // The flags only choose the log line, with canceled tested first; the balances below are handled
  // the same way for each outcome.
  if (fetchTask.isCanceled) {
    Platform::Log::Info("Fetch canceled.");
  } else if (fetchTask.isFaulted) {
    Platform::Log::Info("Fetch encountered an error.");
  } else if (fetchTask.isCompleted) {
    Platform::Log::Info("Fetch completed successfully!");
  }
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  // A missing key marks a fresh installation, not a zero balance: a player whose saved diamonds
  // are 0 gets no second gift. Each currency is checked by itself, so one can be granted without
  // the other. With the built-in values the grants are 100 diamonds and 0 cash.
  if (!prefs.HasKey(Const::CURRENTDIAMONDS_PREF)) {
    GlamDash::BusSystem::CallUpdateCurrency(GlamDash::CurrencyType::HC,
                                            static_cast<float>(GetRemoteValue(RemoteParameter::InitialDiamonds)));
  }
  if (!prefs.HasKey(Const::CURRENTCASH_PREF)) {
    GlamDash::BusSystem::CallUpdateCurrency(GlamDash::CurrencyType::SC,
                                            static_cast<float>(GetRemoteValue(RemoteParameter::InitialCash)));
  }
}

void RemoteConfig::DisplayAllKeys() const { Platform::Log::Info("Current Keys:"); }
