/*
 * Drives the wallet through currency events on the bus and checks its balances, the stored
 * preferences and the number of counter updates it announces. Saving is tested by ending the
 * engine in two ways: an orderly shutdown or restart writes pending changes, while Kill keeps only
 * what was flushed before. Several tests prepare a data directory first, with saved balances or a
 * publisher settings file, because the wallet's starting balances depend on what it finds there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "core/BusRecorder.h"
#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/CurrencyManager.h"
#include "support/GameFixture.h"

using namespace GlamDash;

class CurrencyManagerTest : public GameFixture {
 protected:
  CurrencyManager& Wallet() { return *CurrencyManager::Instance(); }
  Platform::PreferenceStore& Prefs() { return engine->Prefs(); }
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next start. Call this before the start that should see it.
  void WritePublisherSettings(const std::string& json) { std::ofstream(data.Path() / "publisher.json") << json; }
  // Saved balances, as an earlier run would have left them.
  void SaveBalances(int cash, int diamonds) {
    // The preferences belong to a running engine, so one is started just to write them. The
    // orderly shutdown puts them on disk for the test's own start.
    StartInGame();
    Prefs().SetInt(Const::CURRENTCASH_PREF, cash);
    Prefs().SetInt(Const::CURRENTDIAMONDS_PREF, diamonds);
    engine->Shutdown();
  }
};

TEST_F(CurrencyManagerTest, FreshInstallationStoresCashAndDiamondsButNotKeys) {
  {
    // The wallet alone, as the screens announce the counters too.
    TempDir fresh;
    Platform::EngineOptions options;
    options.dataDir = fresh.Path();
    options.deterministic = true;
    Platform::Engine alone(options);
    // Must exist before the wallet component is added, because the raises counted below happen
    // while it is being added.
    BusRecorder bus;
    alone.CreateObject("CurrencyManager")->AddComponent<CurrencyManager>();
    EXPECT_EQ(bus.Count("OnUpdateCoins"), 3) << "one per starting balance, one when the wallet is ready";
  }
  StartInGame();
  EXPECT_EQ(Wallet().cash, 0);
  EXPECT_EQ(Wallet().diamonds, 100);
  EXPECT_EQ(Wallet().keys, 0);
  ASSERT_TRUE(Prefs().HasKey(Const::CURRENTCASH_PREF));
  EXPECT_EQ(Prefs().GetInt(Const::CURRENTCASH_PREF), 0);
  EXPECT_EQ(Prefs().GetInt(Const::CURRENTDIAMONDS_PREF), 100);
  // The key balance is not stored until it first changes, as the lines below show.
  EXPECT_FALSE(Prefs().HasKey(Const::CURRENTKEYS_PREF));

  BusSystem::CallUpdateCurrency(CurrencyType::Key, 1);
  EXPECT_EQ(Wallet().keys, 1);
  EXPECT_EQ(Prefs().GetInt(Const::CURRENTKEYS_PREF), 1);
}

TEST_F(CurrencyManagerTest, AmountsAreTruncatedTowardZeroAndFlushedAtOnce) {
  struct Case {
    CurrencyType type;
    float amount;
    int cash, diamonds, keys;
  };
  // The balances carry over from row to row. Cash gains 49 from 49.9 and loses 49 for -49.9,
  // ending at 0; rounding down would have taken 50. Likewise -100.5 removes exactly the 100
  // diamonds. The RV and Skin rows change no balance but still announce an update.
  const Case cases[] = {
      {CurrencyType::SC, 49.9f, 49, 100, 0}, {CurrencyType::SC, -49.9f, 0, 100, 0},
      {CurrencyType::HC, 0.99f, 0, 100, 0},  {CurrencyType::HC, -0.99f, 0, 100, 0},
      {CurrencyType::HC, -100.5f, 0, 0, 0},  {CurrencyType::Key, 3.7f, 0, 0, 3},
      {CurrencyType::RV, 5, 0, 0, 3},        {CurrencyType::Skin, -5, 0, 0, 3},
  };
  StartInGame();
  BusRecorder bus;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " " << c.amount);
    bus.Clear();
    BusSystem::CallUpdateCurrency(c.type, c.amount);
    EXPECT_EQ(Wallet().cash, c.cash);
    EXPECT_EQ(Wallet().diamonds, c.diamonds);
    EXPECT_EQ(Wallet().keys, c.keys);
    EXPECT_EQ(bus.Count("OnUpdateCoins"), 1);
  }
  engine->Kill();  // only what was flushed survives
  StartInGame();
  EXPECT_EQ(Wallet().cash, 0);
  EXPECT_EQ(Wallet().diamonds, 0);
  EXPECT_EQ(Wallet().keys, 3);
}

// A run's changes are saved together when it ends, or by any save before:
// a run killed before that loses its own pickups and nothing from before it.
TEST_F(CurrencyManagerTest, ARunSavesItsChangesWhenItEnds) {
  struct Case {
    const char* name;
    std::function<void(Platform::PreferenceStore&)> end;
    bool kept;
  };
  const Case cases[] = {
      {"killed mid-run", [](Platform::PreferenceStore&) {}, false},
      {"ended", [](Platform::PreferenceStore&) { BusSystem::CallLevelDone(false); }, true},
      {"left for another level", [](Platform::PreferenceStore&) { BusSystem::CallNewLevelLoad(); }, true},
      {"another save", [](Platform::PreferenceStore& prefs) { prefs.Save(); }, true},
  };
  // Each start after a kill reads what the case before left.
  StartInGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken afresh for each case, since the balances grow from one to the next. From 0, the killed
    // run leaves 10; the next case then adds 10 and 5 and keeps both, ending at 25.
    const int cash = Wallet().cash;
    const int keys = Wallet().keys;
    BusSystem::CallUpdateCurrency(CurrencyType::SC, 10);
    EXPECT_FALSE(Prefs().HasUnsavedChanges()) << "outside a run a change is saved at once";
    // Opens the run: from here on, changes reach the preferences but are not flushed.
    BusSystem::CallNewLevelStart();
    BusSystem::CallUpdateCurrency(CurrencyType::SC, 5);
    BusSystem::CallUpdateCurrency(CurrencyType::Key, 1);
    EXPECT_EQ(Wallet().cash, cash + 15) << "held back from the disk, not from the wallet";
    EXPECT_TRUE(Prefs().HasUnsavedChanges());
    c.end(Prefs());
    // Used in every case, so a surviving run change can only have been saved by the case's own
    // ending.
    engine->Kill();
    StartInGame();
    EXPECT_EQ(Wallet().cash, cash + (c.kept ? 15 : 10));
    EXPECT_EQ(Wallet().keys, keys + (c.kept ? 1 : 0));
  }
}

TEST_F(CurrencyManagerTest, HasCurrencyAndTheCounterTexts) {
  StartInGame();
  struct Case {
    CurrencyType type;
    float amount;
    bool has;
    std::string text;
  };
  // The amount is compared without truncation: 0 cash does not cover 0.5, and 100 diamonds do not
  // cover 100.5. Types without a balance answer no even for 0 or a negative amount, and their text
  // is empty.
  const Case cases[] = {
      {CurrencyType::SC, 0, true, "0"},     {CurrencyType::SC, 0.5f, false, "0"},
      {CurrencyType::HC, 100, true, "100"}, {CurrencyType::HC, 100.5f, false, "100"},
      {CurrencyType::Key, 0, true, "0"},    {CurrencyType::Skin, 0, false, ""},
      {CurrencyType::RV, 0, false, ""},     {CurrencyType::IAP, -1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " " << c.amount);
    EXPECT_EQ(Wallet().HasCurrency(c.type, c.amount), c.has);
    EXPECT_EQ(Wallet().GetCurrencyAmount(c.type), c.text);
  }
}

TEST_F(CurrencyManagerTest, AnAmountThatIsNoNumberOrTooLargeChangesNothing) {
  // The last two are finite but lie outside the range of a 32-bit int, roughly plus or minus 2.1
  // billion. Converting such a float, an infinity or a NaN to int is undefined in C++, so they
  // have to be refused before the conversion.
  const float amounts[] = {std::nanf(""), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 1e20f, -3e9f};
  StartInGame();
  BusRecorder bus;
  for (float amount : amounts) {
    SCOPED_TRACE(amount);
    // Clears earlier log lines so that the match below has to come from this amount.
    Platform::Log::TakeLines();
    BusSystem::CallUpdateCurrency(CurrencyType::HC, amount);
    EXPECT_EQ(Wallet().diamonds, 100);
    EXPECT_EQ(Prefs().GetInt(Const::CURRENTDIAMONDS_PREF), 100);
    EXPECT_TRUE(Platform::Log::Contains("CurrencyManager"));
  }
  // A refused amount announces nothing, unlike an accepted one that leaves the balance as it was.
  EXPECT_EQ(bus.Count("OnUpdateCoins"), 0);
}

TEST_F(CurrencyManagerTest, TheTestChannelLiftsOnlySavedBalances) {
  WritePublisherSettings(R"({"IsPengCe": true})");
  StartInGame();
  EXPECT_EQ(Wallet().cash, 0) << "a first start begins with the normal balances";
  EXPECT_EQ(Wallet().diamonds, 100);
  // The first start stored 0 and 100, so this one finds saved balances and lifts both.
  Restart();
  EXPECT_EQ(Wallet().cash, 99999);
  EXPECT_EQ(Wallet().diamonds, 99999);
  EXPECT_EQ(Prefs().GetInt(Const::CURRENTDIAMONDS_PREF), 99999);
}

TEST_F(CurrencyManagerTest, TheTestChannelLiftsLowCashAndLeavesHighDiamonds) {
  // One balance below 99999 and one above it: the lift is a minimum, so 5 becomes 99999 and 123456
  // stays.
  SaveBalances(5, 123456);
  WritePublisherSettings(R"({"IsPengCe": true})");
  StartInGame();
  EXPECT_EQ(Wallet().cash, 99999);
  EXPECT_EQ(Prefs().GetInt(Const::CURRENTCASH_PREF), 99999);
  EXPECT_EQ(Wallet().diamonds, 123456);
  Restart();  // the lift is not flushed by itself; an orderly quit writes it
  EXPECT_EQ(Wallet().cash, 99999);
}

TEST_F(CurrencyManagerTest, OtherChannelsKeepSavedBalances) {
  // No settings file is written here, so the saved balances must come back unchanged, however low.
  SaveBalances(5, 7);
  StartInGame();
  EXPECT_EQ(Wallet().cash, 5);
  EXPECT_EQ(Wallet().diamonds, 7);
}
