/*
 * Does the start screen's side work each time it is enabled: asks for the cross-promotion,
 * refreshes the coins and may start the suit offer. State stays false until the first frame and
 * holds back both cross-promotion calls until then. The offer is a sequence that waits for the
 * shell and the chest room before it checks the saved preference and the shop.
 */
#include "screens/MainMenu.h"

#include "core/BusSystem.h"
#include "core/GameManager.h"
#include "platform/diagnostics/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "publisher/AdManager.h"
#include "publisher/UIManager.h"
#include "screens/ScreenServices.h"

namespace {

constexpr float kShellPoll = 0.5f;

bool OffersSuit(int level) { return level == 3 || level % 5 == 3; }

}  // namespace

void MainMenu::Reflect(Platform::ClassBuilder<MainMenu>& c) {
  c.Field("ButCdKey", &MainMenu::ButCdKey)
      .Field("State", &MainMenu::State)
      .StaticField("Chests", &MainMenu::Chests)
      .Op("IsUIManager", &MainMenu::StartSuitOffer);
}

void MainMenu::ShowCdKeyPanel() { GlamDash::ScreenServices::ShowPanel("QXTOOL.CdKeyPanel"); }

void MainMenu::OnFirstFrame() {
  if (Platform::Button* button = ButCdKey.Get()) {
    button->onClick.AddListener(&MainMenu::ShowCdKeyPanel);
  } else {
    Platform::Log::Warning("MainMenu on " + Object().Path() + ": no code-exchange button");
  }
  State = true;
  GlamDash::BusSystem::CallUpdateCoins();
}

void MainMenu::OnEnable() {
  // The shell asks for the cross-promotion itself at start-up.
  if (State) GlamDash::ScreenServices::SetHT(true);
  GlamDash::GameManager* game = GlamDash::GameManager::Instance();
  // The offer counts levels from 1: a currentLevel of 7 gives level 8, and 8 % 5 is 3, so it
  // qualifies.
  int level = (game != nullptr ? game->currentLevel : 0) + 1;
  if (OffersSuit(level) && QXTOOL::AdManager::Instance().IsAdReady("mission_tavo")) StartSuitOffer(level);
  // Debug skips the level and video tests. If both lines start a sequence, the first to show the
  // offer saves the level and the other stops at the preference check.
  if (QXTOOL::UIManager::IsDebug()) StartSuitOffer(level);
  GlamDash::BusSystem::CallUpdateCoins();
}

// What replaces the start screen (the shop, a run) takes the cross-promotion
// with it: left open, the publisher would draw it over the shop's items.
void MainMenu::OnDisable() {
  if (State) GlamDash::ScreenServices::SetHT(false);
}

void MainMenu::StartSuitOffer(int level) { StartSequence(IsUIManager(level)); }

Platform::Sequence MainMenu::IsUIManager(int level) {
  // The flag is static and outlives this component, so an old value could hold up the wait below.
  Chests = false;
  bool shellFound = false;
  do {
    if (GlamDash::ScreenServices::ShellExists()) shellFound = true;
    // Runs at least once, so even a shell that is already up gets half a second.
    co_await Platform::WaitSeconds(kShellPoll);
  } while (!shellFound);
  co_await Platform::WaitUntil([] { return !Chests; });
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  std::string key = kSuitOfferedPref + std::to_string(level);
  if (prefs.GetInt(key, -1) == level) co_return;
  // Checked before saving, so a level with no skin to sell can still be offered later.
  if (!GlamDash::ScreenServices::HasShopItem(GlamDash::CollectibleType::Skin)) co_return;
  prefs.SetInt(key, level);
  prefs.Save();
  Platform::Log::Info("打开套装购买");
  GlamDash::ScreenServices::ShowPanel("QXTOOL.SuitBuyPanel");
}
