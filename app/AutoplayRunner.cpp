/*
 * Plays the whole game by bot, one level per PlayLevel call: the start screen with its chest room
 * and shop, the run, and the claim that loads the next level. Start must succeed first; Finish,
 * which writes the recording, must come before the destructor. Taps go through the real screens,
 * with the bus as fallback when a screen does not answer. Bus handlers fill the current result and
 * set the levelDone and loaded flags that the loops watch. With a recorder, the input sent to the
 * game is also noted for replay.
 */
#include "app/AutoplayRunner.h"

#include <algorithm>

#include <ctime>
#include <random>
#include <unistd.h>

#include "app/GameApp.h"
#include "character/CharacterMovement.h"
#include "character/Equipable.h"
#include "core/CurrencyManager.h"
#include "core/BusSystem.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/RemoteConfig.h"
#include "platform/automation/PrefsCommand.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "screens/ChestItem.h"
#include "screens/UIManager.h"
#include "screens/Win.h"
#include "shop/ShopItem.h"
#include "shop/ShopManager.h"

namespace GlamDash {

namespace {

constexpr int kLoadingFrames = 120;
// Without the screens, the claim comes this long after the end line, about
// when the win screen's button shows.
constexpr float kEndScreenSeconds = 2;
// How long the bot waits for a screen's control to take a tap, counted in
// frames (a panel can stop game time); the start screen gets longer, for
// the chest room and the shop.
constexpr float kScreenSeconds = 10;
constexpr float kStartScreenSeconds = 60;
// A video claim that has not loaded the next level by then is given up.
constexpr float kVideoSeconds = 5;
// Screens are tried at this spacing instead of every frame, about ten times a second at 1/60 s,
// which gives the game frames to react between taps.
constexpr int kTryEveryFrames = 6;

const char* PhaseName(FingerEvent::Phase phase) {
  switch (phase) {
    case FingerEvent::Phase::Began:
      return "began";
    case FingerEvent::Phase::Moved:
      return "moved";
    case FingerEvent::Phase::Ended:
      return "ended";
  }
  return "cancelled";
}

Platform::TouchPhase TouchPhaseOf(FingerEvent::Phase phase) {
  switch (phase) {
    case FingerEvent::Phase::Began:
      return Platform::TouchPhase::Began;
    case FingerEvent::Phase::Moved:
      return Platform::TouchPhase::Moved;
    case FingerEvent::Phase::Ended:
      return Platform::TouchPhase::Ended;
  }
  return Platform::TouchPhase::Cancelled;
}

std::filesystem::path FreshDataDir(std::uint64_t seed) {
  std::random_device device;
  return std::filesystem::temp_directory_path() /
         ("glamdash-autoplay-" + std::to_string(seed) + "-" + std::to_string(::getpid()) + "-" +
          std::to_string(device()));
}

int CashReward() {
  RemoteConfig* config = RemoteConfig::Instance();
  return config != nullptr ? config->GetRemoteValue(RemoteParameter::CashReward) : 100;
}

// The shown button bound to this operation, as a finger finds it on screen.
Platform::SceneObject* ButtonFor(Platform::Engine& engine, const std::string& op,
                                 Platform::SceneObject* within = nullptr) {
  // Without within the first match wins; with it, the button must be that object or lie somewhere
  // below it, found by walking up the parents. Null when nothing matches, which PressObject takes
  // as no tap.
  for (Platform::Button* button : engine.FindAll<Platform::Button>()) {
    for (const Platform::ClickBinding& binding : button->clickBindings) {
      if (binding.op != op) continue;
      Platform::SceneObject* object = &button->Object();
      if (within == nullptr) return object;
      for (Platform::SceneObject* up = object; up != nullptr; up = up->Parent()) {
        if (up == within) return object;
      }
    }
  }
  return nullptr;
}

bool ShownObject(const Platform::ObjectRef& ref) {
  Platform::SceneObject* object = ref.Get();
  return object != nullptr && object->ActiveInHierarchy();
}

// Shown and grown in: a control still scaled to nothing cannot be hit.
bool Tappable(const Platform::ObjectRef& ref) {
  return ShownObject(ref) && ref.Get()->GetNode().LossyScale().x > 0.5f;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Rests on the order of the enum: the types up to and including Eyes are the outfit, so a type
// inserted before Eyes becomes part of it.
bool OutfitPiece(CollectibleType type) { return static_cast<int>(type) <= static_cast<int>(CollectibleType::Eyes); }

}  // namespace

const char* OutcomeName(LevelResult::Outcome outcome) {
  switch (outcome) {
    case LevelResult::Outcome::Won:
      return "won";
    case LevelResult::Outcome::Lost:
      return "lost";
    case LevelResult::Outcome::Timeout:
      return "timeout";
  }
  return "?";
}

// The bot and the choices read options, not the moved-from argument, so options has to be declared
// before both in the class. With the screens switched off the choices are the idle ones whatever
// the policy: plain claims, no spare chests, no shop.
AutoplayRunner::AutoplayRunner(AutoplayOptions given)
    : options(std::move(given)),
      bot(options.policy, options.seed),
      choices(options.visitScreens ? options.policy : AutoplayPolicy::Idle, options.seed) {}

// Both are built anew from the session's seed, so their random draws begin again from the start.
void AutoplayRunner::SetPolicy(AutoplayPolicy policy) {
  bot = AutoplayBot(policy, options.seed);
  choices = AutoplayChoices(options.visitScreens ? policy : AutoplayPolicy::Idle, options.seed);
}

// The order matters: handlers go first so that nothing in the shutdown calls back into this
// object, the engine goes before the wiring whose probe it was given, and the folder goes last,
// once the engine is gone. Only a folder made up by Start is deleted; one given by the caller
// stays.
AutoplayRunner::~AutoplayRunner() {
  if (subscribed) {
    BusSystem::OnLevelDone.Unsubscribe(this, &AutoplayRunner::HandleLevelDone);
    BusSystem::OnUpdateCurrency.Unsubscribe(this, &AutoplayRunner::HandleUpdateCurrency);
    BusSystem::OnMagnetActivate.Unsubscribe(this, &AutoplayRunner::HandleMagnetActivate);
    BusSystem::OnNewLevelLoad.Unsubscribe(this, &AutoplayRunner::HandleNewLevelLoad);
    BusSystem::OnChestOpen.Unsubscribe(this, &AutoplayRunner::HandleChestOpen);
  }
  if (engine) {
    engine->Shutdown();
    engine.reset();
    ResetProcessState();
  }
  wiring.reset();
  if (ownDataDir) {
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }
}

// Answers an empty string once the first level is loaded, else what went wrong; the destructor
// cleans up in both cases.
std::string AutoplayRunner::Start() {
  ownDataDir = options.dataDir.empty();
  dataDir = ownDataDir ? FreshDataDir(options.seed) : options.dataDir;
  GameOptions game;
  game.dataDir = dataDir;
  game.seed = options.seed;
  game.deterministic = true;
  game.publisherAnswers = Platform::PublisherAnswers::Load(dataDir);
  // Wired as the automation interface wires the game, so that a recording
  // replays there exactly.
  wiring = std::make_unique<AutomationWiring>(game.publisherAnswers);
  Platform::Automation::AutomationProbes probes = wiring->Probes();
  engine = StartGame(game);
  if (probes.engineStarted) probes.engineStarted(*engine);
  screens = std::make_unique<AutoplayScreens>(*engine);
  if (!options.recordTo.empty()) {
    recorder = std::make_unique<ReplayRecorder>(options.frameTime, Platform::Json{{"seed", options.seed},
                                                               {"content", ReplayRecorder::ContentVersion()},
                                                               {"policy", PolicyName(options.policy)},
                                                               {"levels", options.levels}});
  }
  for (int i = 0; i < kLoadingFrames && Heroine() == nullptr; ++i) Step();
  if (Heroine() == nullptr) return "the game scene never loaded";
  // Subscribed before the loop below, which waits for HandleNewLevelLoad to set loaded.
  BusSystem::OnLevelDone.Subscribe(this, &AutoplayRunner::HandleLevelDone);
  BusSystem::OnUpdateCurrency.Subscribe(this, &AutoplayRunner::HandleUpdateCurrency);
  BusSystem::OnMagnetActivate.Subscribe(this, &AutoplayRunner::HandleMagnetActivate);
  BusSystem::OnNewLevelLoad.Subscribe(this, &AutoplayRunner::HandleNewLevelLoad);
  BusSystem::OnChestOpen.Subscribe(this, &AutoplayRunner::HandleChestOpen);
  subscribed = true;
  // The first level comes with the game manager's first frame.
  for (int i = 0; i < 10 && !loaded; ++i) Step();
  if (!loaded) return "the first level never loaded";
  return {};
}

// The events and the prefs at the end of the session are stored as the expected outcome. PlayLevel
// leaves the wiring's events alone while recording, so that they are still here to take.
std::string AutoplayRunner::Finish() {
  if (!engine) return {};
  std::string error;
  if (recorder) {
    Platform::Json prefs = Platform::Automation::PrefsCommand(engine->Prefs()).Run({{"op", "all"}}).value;
    Platform::Json expect{{"events", wiring->TakeEvents()}, {"prefs", std::move(prefs)}};
    error = recorder->Write(options.recordTo, expect);
  }
  return error;
}

// The found object is kept because this is asked every frame of a run; it is searched for again
// once the kept one is gone or inactive. Callers must be ready for null.
CharacterMovement* AutoplayRunner::Heroine() const {
  if (CharacterMovement* kept = heroine.Get(); kept != nullptr && kept->Object().ActiveInHierarchy()) return kept;
  CharacterMovement* found = engine->FindFirst<CharacterMovement>();
  heroine = found;
  return found;
}

// Closes the stretch since lapStart onto one account and opens the next, so no time falls between
// two laps or counts twice.
void AutoplayRunner::Lap(Spent& to) {
  Spent now{ThreadCpuSeconds(), engine->GetTime().time, frames};
  to.cpu += now.cpu - lapStart.cpu;
  to.game += now.game - lapStart.game;
  to.frames += now.frames - lapStart.frames;
  lapStart = now;
}

// While a screen is being charged, the stretch before the call goes to that screen. If the call
// turns loaded true, its whole cost goes to loading; otherwise it stays open and falls to the next
// lap. With 3 ms since the last lap and a 40 ms step that loads a level, the screen gets 3 and
// loading 40. A loaded flag left true from before would hide the load.
template <class F>
void AutoplayRunner::Charged(F&& run) {
  if (charging == nullptr) {
    run();
    return;
  }
  Lap(*charging);
  const bool wasLoaded = loaded;
  run();
  if (!wasLoaded && loaded) Lap(current.loading);
}

// Frames are stepped only here, which keeps the frame count and the recorder in agreement. The
// recorder hears of the frame after the step, so requests sent before it stand ahead of that
// frame.
void AutoplayRunner::Step() {
  Charged([this] {
    engine->Step(options.frameTime);
    ++frames;
  });
  if (recorder) recorder->Frame();
}

// Counts nominal frame time, not the game's clock, so it ends even while game time is stopped. A
// part frame rounds up: 0.25 s at 0.1 s a frame is three frames.
void AutoplayRunner::StepFor(float seconds) {
  for (float t = 0; t < seconds; t += options.frameTime) Step();
}

void AutoplayRunner::Queue(const FingerEvent& event) {
  Platform::TouchEvent touch{0, TouchPhaseOf(event.phase), {event.x, event.y}};
  std::string refused = Platform::InputSystem::Of(*engine).QueueTouch(touch);
  if (!refused.empty()) return;
  if (recorder) {
    recorder->Request({{"cmd", "touch"}, {"phase", PhaseName(event.phase)}, {"x", event.x}, {"y", event.y}});
  }
}

// Makes the live call and its record. The args are recorded whole, but the live currency call
// takes only the amount at position 1 and is SC throughout. A new op needs a branch here to have
// an effect in the live game.
void AutoplayRunner::CallBus(const std::string& op, Platform::Json args) {
  if (recorder) {
    recorder->Request({{"cmd", "call"}, {"target", {{"static", "GlamDash.BusSystem"}}}, {"op", op}, {"args", args}});
  }
  Charged([&] {
    if (op == "CallNewLevelStart") {
      BusSystem::CallNewLevelStart();
    } else if (op == "CallNewLevelLoad") {
      BusSystem::CallNewLevelLoad();
    } else if (op == "CallUpdateCurrency") {
      BusSystem::CallUpdateCurrency(CurrencyType::SC, args.at(1).get<float>());
    }
  });
}

// --- the bus ------------------------------------------------------------------

void AutoplayRunner::HandleLevelDone(bool isWin) {
  ++current.endLines;
  if (levelDone) return;
  levelDone = true;
  won = isWin;
  if (CharacterMovement* heroine = Heroine()) {
    if (CharacterInventory* outfit = heroine->inventory.Get()) current.good = outfit->CorrectCollected();
  }
  current.followers = FollowersWithHer();
}

// Only gains are summed, cut to whole units: 2.9 counts as 2, while 0.5 and negative amounts are
// left out. Gains on the start screen count as well, since current is reset before it.
void AutoplayRunner::HandleUpdateCurrency(CurrencyType type, float amount) {
  int n = static_cast<int>(amount);
  if (n <= 0) return;
  if (type == CurrencyType::SC) current.cash += n;
  if (type == CurrencyType::HC) current.diamonds += n;
  if (type == CurrencyType::Key) current.keys += n;
}

void AutoplayRunner::HandleMagnetActivate() { current.allGood = true; }

void AutoplayRunner::HandleNewLevelLoad() { loaded = true; }

void AutoplayRunner::HandleChestOpen() { ++current.chests; }

// Entries can be empty references, so the size of the list may be too high: five entries with two
// empty give 3.
int AutoplayRunner::FollowersWithHer() const {
  CharacterMovement* heroine = Heroine();
  if (heroine == nullptr) return 0;
  int alive = 0;
  for (const auto& guy : heroine->guyCollectList) alive += guy.Get() != nullptr ? 1 : 0;
  return alive;
}

// --- one level --------------------------------------------------------------------

bool AutoplayRunner::Press(const std::string& component, const std::string& field) {
  std::string path = screens->PathOf(component, field);
  bool clicked = false;
  Charged([&] { clicked = screens->Click(path); });
  if (!clicked) return false;
  if (recorder) recorder->Request({{"cmd", "click"}, {"target", {{"path", path}}}});
  return true;
}

// A stopped clock is the cue that an offer may be up; while game time runs no click is tried.
bool AutoplayRunner::DismissOffers() {
  if (engine->GetTime().timeScale != 0) return false;
  return Press("QXTOOL.SuitBuyPanel", "CloseBtn");
}

// Cuts off a part frame: 0.25 s at 0.1 s a frame is two frames.
std::int64_t AutoplayRunner::FramesFor(float seconds) const {
  return static_cast<std::int64_t>(seconds / options.frameTime);
}

bool AutoplayRunner::PressObject(Platform::SceneObject* object) {
  if (object == nullptr) return false;
  std::string path = object->Path();
  bool clicked = false;
  Charged([&] { clicked = screens->Click(path); });
  if (!clicked) return false;
  if (recorder) recorder->Request({{"cmd", "click"}, {"target", {{"path", path}}}});
  return true;
}

void AutoplayRunner::StartRun() {
  if (screens->Present()) {
    const std::int64_t budget = FramesFor(kStartScreenSeconds);
    for (std::int64_t i = 0; i < budget; ++i) {
      if (i % kTryEveryFrames == 0 && StartScreenTap()) return;
      Step();
    }
    Platform::Log::Warning("autoplay: the start screen never took the tap; starting the level through the bus");
  }
  CallBus("CallNewLevelStart", Platform::Json::array());
}

// One thing is dealt with per try, in the order offer, chest room, shop, start button. False means
// keep stepping and try again, even when something was tapped.
bool AutoplayRunner::StartScreenTap() {
  if (DismissOffers()) return false;  // the suit offer over the start screen
  if (ChestRoomTap()) return false;    // it opens over the start screen while three keys are held
  if (ShopTap()) return false;
  return Press(AutoplayScreens::kController, "startButton");
}

// True means the chest room is up and has the turn, whether or not a tap was made; only false lets
// StartScreenTap go on to the shop.
bool AutoplayRunner::ChestRoomTap() {
  UIManager* ui = engine->FindFirst<UIManager>(true);
  if (ui == nullptr || !ShownObject(ui->chestPanel)) return false;
  if (!visits.chestRoomSeen) {
    // Decided once per level: asked again at each try, the random policy would toss a new coin
    // every time. The video is only considered when spare chests are wanted.
    visits.chestRoomSeen = true;
    visits.spareChests = choices.OpenSpareChests();
    visits.moreKeys = visits.spareChests && choices.WatchForMoreKeys();
  }
  if (ui->chestPanelIsClosing) return true;  // the closed chests are being shown off
  if (ShownObject(ui->chestBestPanel)) {
    PressObject(ButtonFor(*engine, "Hide", ui->chestBestPanel.Get()));
    return true;
  }
  std::vector<Platform::SceneObject*> unopened;
  for (const Platform::ObjectRef& ref : ui->chestItemsList) {
    Platform::SceneObject* chest = ref.Get();
    ChestItem* item = chest != nullptr ? chest->GetComponent<ChestItem>() : nullptr;
    if (item != nullptr && !item->IsOpened()) unopened.push_back(chest);
  }
  CurrencyManager* wallet = CurrencyManager::Instance();
  const int keys = wallet != nullptr ? wallet->keys : 0;
  // The room lets her go only after three chests (or six, or nine).
  const bool offered = ShownObject(ui->continueChestButton);
  // Until the continue button shows, keys are spent whatever the policy; after that only when
  // spare chests were chosen.
  if (keys > 0 && !unopened.empty() && (!offered || visits.spareChests)) {
    PressObject(unopened[choices.PickChest(unopened.size())]);
    return true;
  }
  // The video covers the room until its keys arrive.
  if (keys == 0 && frames < visits.keysVideoUntil) return true;
  if (visits.moreKeys && !unopened.empty() && keys == 0 && ShownObject(ui->moreKeysButton)) {
    // The wait ends early when keys arrive, as the chest branch above then takes over; past the
    // deadline the button may be tapped again.
    if (PressObject(ui->moreKeysButton.Get())) visits.keysVideoUntil = frames + FramesFor(kVideoSeconds);
    return true;
  }
  if (Tappable(ui->continueChestButton)) PressObject(ui->continueChestButton.Get());
  return true;
}

std::vector<AutoplayRunner::Piece> AutoplayRunner::GoodOnHer() const {
  std::vector<Piece> good;
  CharacterMovement* heroine = Heroine();
  if (heroine == nullptr) return good;
  for (Equipable* piece : heroine->Object().GetComponentsInChildren<Equipable>(true)) {
    if (piece->isGood) good.push_back({piece->type, piece->id});
  }
  return good;
}

// Prices are not held against the wallet here; PickPurchases does that. Pieces already unlocked,
// free or unlocked at random are left out, as are items outside the outfit and prices in
// currencies other than SC and HC.
std::vector<ShopOffer> AutoplayRunner::ShopOffers() const {
  std::vector<ShopOffer> offers;
  ShopManager* shop = engine->FindFirst<ShopManager>(true);
  if (shop == nullptr) return offers;
  // Her models are searched once, not once an item.
  const std::vector<Piece> good = GoodOnHer();
  for (std::size_t i = 0; i < shop->shopItems.size(); ++i) {
    ShopItem* item = shop->shopItems[i].Get();
    if (item == nullptr || item->isUnlocked() || item->isFree || item->randomUnlock) continue;
    if (!OutfitPiece(item->itemType)) continue;
    if (item->costType != CurrencyType::SC && item->costType != CurrencyType::HC) continue;
    const bool isGood = std::any_of(good.begin(), good.end(), [&](const Piece& piece) {
      return piece.type == item->itemType && piece.id == item->id;
    });
    // The index is the position in shopItems, not in offers, as ShopTap uses it to find the item
    // again.
    offers.push_back({static_cast<int>(i), item->itemType, item->id, item->costType, static_cast<int>(item->cost), isGood});
  }
  return offers;
}

// Takes one step per call: open the shop, buy one planned piece, and so on until the list is
// empty, then close it. True keeps the start button waiting; false means the shop is finished with
// or not wanted. The plan is drawn once per level, so the random policy cannot change its mind
// between tries.
bool AutoplayRunner::ShopTap() {
  if (visits.shopDone) return false;
  ShopManager* shop = engine->FindFirst<ShopManager>(true);
  CurrencyManager* wallet = CurrencyManager::Instance();
  if (shop == nullptr || wallet == nullptr) {
    visits.shopDone = true;
    return false;
  }
  if (!visits.shopPlanned) {
    visits.shopPlanned = true;
    GameManager* game = GameManager::Instance();
    bool tutorial = game != nullptr && game->isTutorial;
    visits.purchases = choices.PickPurchases(ShopOffers(), tutorial, wallet->cash, wallet->diamonds);
  }
  const bool open = ShownObject(shop->shopHolder);
  if (!open) {
    // A shop hidden again after the bot opened it means the visit is over; it does not go in
    // twice.
    if (visits.purchases.empty() || visits.shopOpened) {
      visits.shopDone = true;
      return false;
    }
    visits.shopOpened = PressObject(ButtonFor(*engine, "OpenShop"));
    return true;
  }
  if (!visits.purchases.empty()) {
    std::size_t index = static_cast<std::size_t>(visits.purchases.front());
    // Taken off the list before the tap, so a piece that cannot be bought is not tried over and
    // over.
    visits.purchases.erase(visits.purchases.begin());
    ShopItem* item = index < shop->shopItems.size() ? shop->shopItems[index].Get() : nullptr;
    if (item != nullptr && PressObject(&item->Object()) && item->isUnlocked()) ++current.bought;
    return true;
  }
  PressObject(ButtonFor(*engine, "CloseShop", shop->shopHolder.Get()));
  return true;
}

// The caller clears loaded first, as the loop ends on it. videoDeadline is -1 while no video is
// running; once set it holds back further taps, and when frames pass it the bot goes over to the
// plain button. At 0.05 s a frame, a video tapped at frame 1000 is given up at frame 1101.
void AutoplayRunner::Claim() {
  if (screens->Present()) {
    Win* win = engine->FindFirst<Win>(true);
    bool multiply = won && win != nullptr && choices.TakeMultipliedClaim();
    std::int64_t videoDeadline = -1;
    const std::int64_t budget = FramesFor(kScreenSeconds);
    for (std::int64_t i = 0; i < budget && !loaded; ++i) {
      if (multiply && videoDeadline >= 0 && frames > videoDeadline) {
        Platform::Log::Warning("autoplay: the video claim never came; claiming plainly");
        multiply = false;
        videoDeadline = -1;
        current.multiplied = false;
      }
      if (i % kTryEveryFrames == 0 && videoDeadline < 0) {
        if (multiply) {
          // Shown only if its video was ready as the screen opened; it
          // reacts a moment later.
          if (!ShownObject(win->X3)) {
            multiply = false;
          } else if (PressObject(win->X3.Get())) {
            videoDeadline = frames + FramesFor(kVideoSeconds);
            current.multiplied = true;
          }
        }
        if (!multiply) {
          bool pressed = won ? Press(AutoplayScreens::kController, "continueButton") : Press("Lose", "StartButton");
          if (pressed) return;
        }
      }
      Step();
    }
    if (loaded) return;
    Platform::Log::Warning("autoplay: the end screen never took the tap; claiming through the bus");
  }
  // The end screen's claim: the reward, then the next level's load.
  CallBus("CallUpdateCurrency", Platform::Json::array({"SC", CashReward()}));
  CallBus("CallNewLevelLoad", Platform::Json::array());
}

void AutoplayRunner::SetNextTemplate(int index) {
  if (GameManager* game = GameManager::Instance()) game->levelToLoad = index;
  if (recorder) {
    recorder->Request({{"cmd", "set"},
                       {"target", {{"component", "GlamDash.GameManager"}}},
                       {"field", "levelToLoad"},
                       {"value", index}});
  }
}

void AutoplayRunner::LoadTemplate(int index) {
  SetNextTemplate(index);
  loaded = false;
  CallBus("CallNewLevelLoad", Platform::Json::array());
  Step();
}

// Steers until the level is done or its frames run out; answers the seconds
// of game time from her first running frame.
float AutoplayRunner::RunWithBot() {
  double started = -1;
  // Counted in frames: a panel that stops game time must not stop the bot.
  const auto deadline = frames + static_cast<std::int64_t>(options.levelTimeout / options.frameTime);
  // Finger events are queued before the step, so the game has them for the frame the bot thought
  // about. A missing heroine ends the run early; with no end line by then PlayLevel calls it a
  // timeout.
  while (!levelDone && frames < deadline) {
    CharacterMovement* heroine = Heroine();
    if (heroine == nullptr) break;
    if (frames % kTryEveryFrames == 0) DismissOffers();
    if (heroine->isPlaying && started < 0) started = engine->GetTime().time;
    fingers.clear();
    bot.Think(*engine, *heroine, fingers);
    for (const FingerEvent& event : fingers) Queue(event);
    Step();
  }
  return started >= 0 ? static_cast<float>(engine->GetTime().time - started) : 0;
}

LevelResult AutoplayRunner::PlayLevel(bool claim, std::optional<int> next) {
  GameManager* game = GameManager::Instance();
  LevelResult result;
  // Reset before any step, because the bus handlers write straight into current.
  current = LevelResult{};
  current.number = game != nullptr ? game->currentLevel + 1 : 0;
  if (Platform::SceneObject* level = game != nullptr && game->levelMan ? game->levelMan->_newLevel.Get() : nullptr) {
    current.level = level->Name();
  }
  levelDone = false;
  won = false;
  visits = Visits{};
  if (!recorder) {
    // Nobody reads these outside a recording; kept, they pile up level after level.
    wiring->DiscardPending();
    Platform::Log::TakeLines();
  }
  lapStart = Spent{ThreadCpuSeconds(), engine->GetTime().time, frames};
  charging = &current.startScreen;
  bot.Reset(*engine, engine->GetTime().time);
  StepFor(options.startDelay);
  StartRun();
  Lap(current.startScreen);
  // The run is counted as a whole: no lap in its frames.
  charging = nullptr;

  current.runSeconds = RunWithBot();
  Lap(current.running);
  charging = &current.endScreen;
  fingers.clear();
  bot.Lift(fingers);
  for (const FingerEvent& event : fingers) Queue(event);
  if (!levelDone) {
    current.outcome = LevelResult::Outcome::Timeout;
  } else {
    current.outcome = won ? LevelResult::Outcome::Won : LevelResult::Outcome::Lost;
  }
  // Claim does its own waiting on the screens; the fixed wait is for a session without screens and
  // for a caller that does not claim.
  if (!screens->Present() || !claim) StepFor(kEndScreenSeconds);
  if (claim) {
    // Claim and Charged both look for loaded turning true; a stale true would skip the claim and
    // miss the cost of the load.
    loaded = false;
    if (next) SetNextTemplate(*next);
    Claim();
    Step();
  }
  Lap(current.endScreen);
  charging = nullptr;
  result = current;
  return result;
}

}  // namespace GlamDash
