#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/AutoplayChoices.h"
#include "app/AutoplayScreens.h"
#include "app/AutomationWiring.h"
#include "app/ReplayRecorder.h"
#include "core/GameTypes.h"
#include "platform/scene/Engine.h"

namespace GlamDash {

class CharacterMovement;

// One level as the bot played it.
// Where the wall goes: thread CPU seconds, game seconds and frames.
struct Spent {
  double cpu = 0;
  double game = 0;
  std::int64_t frames = 0;
  Spent& operator+=(const Spent& other) {
    cpu += other.cpu;
    game += other.game;
    frames += other.frames;
    return *this;
  }
};

struct LevelResult {
  enum class Outcome { Won, Lost, Timeout };
  int number = 0;  // as shown to the player
  std::string level;  // the template's name
  Outcome outcome = Outcome::Lost;
  int good = 0;      // good items worn at the end line
  int followers = 0;  // boys with her at the end line
  bool allGood = false;  // the whole outfit was good at some moment
  int cash = 0;          // earned from this level's load to the next, the claim included
  int diamonds = 0;
  int keys = 0;
  int endLines = 0;     // times the end line was reached (once, in a sound level)
  float runSeconds = 0;  // game time from the start wait's end to the end line
  // On the screens around the run: chests opened on its start screen, shop
  // pieces bought there, and whether its claim was the video's.
  int chests = 0;
  int bought = 0;
  bool multiplied = false;
  // The start screen up to the tap that starts the run; the run with the
  // bot steering, from that tap to the end line; the end screen up to its
  // claim; the frame that loads the next level.
  Spent startScreen;
  Spent running;
  Spent endScreen;
  Spent loading;
};

const char* OutcomeName(LevelResult::Outcome outcome);

struct AutoplayOptions {
  int levels = 1;
  AutoplayPolicy policy = AutoplayPolicy::Good;
  std::uint64_t seed = 1;
  std::filesystem::path dataDir;  // empty: a fresh folder, removed afterwards
  float startDelay = 0.5f;        // seconds on the start screen before the tap
  float levelTimeout = 120;       // game seconds a run may last
  // Game time a frame steps. A player's phone runs 1/60; a soak that only
  // cares about the level loop may take longer steps.
  float frameTime = 1.0f / 60;
  std::filesystem::path recordTo;  // empty: no recording
  // The screens between runs by the policy (the video claim, spare chests,
  // the shop); off, only what the screens need to let her through.
  bool visitScreens = true;
};

// Plays levels through the real game: starts it in a data folder, taps
// start, steers with the bot, claims at the end and loads the next, as a
// player would through the screens (or, where the screens are not in the
// scene, the way their buttons drive the level loop).
class AutoplayRunner {
 public:
  explicit AutoplayRunner(AutoplayOptions options);
  ~AutoplayRunner();
  AutoplayRunner(const AutoplayRunner&) = delete;
  AutoplayRunner& operator=(const AutoplayRunner&) = delete;

  // Empty on success, else why the game could not be played.
  std::string Start();
  // Plays one level to its end screen and, with claim, through the claim
  // that loads the next: the game's next, or the template at index next.
  LevelResult PlayLevel(bool claim = true, std::optional<int> next = std::nullopt);
  // Puts the template at this index of the level list on the track next,
  // as a saved game on that level would (the level checker).
  void LoadTemplate(int index);
  // The template the next level load takes, as a saved game on it would.
  void SetNextTemplate(int index);
  void SetPolicy(AutoplayPolicy policy);
  void SetStartDelay(float seconds) { options.startDelay = seconds; }
  // Ends the game in order; the recording, if any, is written.
  std::string Finish();

  Platform::Engine& GetEngine() { return *engine; }
  // Frames stepped and game time played, over the whole session.
  std::int64_t Frames() const { return frames; }

  // Bus handlers; public only so that the bus can reach them.
  void HandleLevelDone(bool isWin);
  void HandleUpdateCurrency(CurrencyType type, float amount);
  void HandleMagnetActivate();
  void HandleNewLevelLoad();
  void HandleChestOpen();

 private:
  CharacterMovement* Heroine() const;
  float RunWithBot();
  void Step();
  void StepFor(float seconds);
  void Queue(const FingerEvent& event);
  void CallBus(const std::string& op, Platform::Json args);
  void StartRun();
  void Claim();
  // Presses a control the screens name (see AutoplayScreens::PathOf), as
  // the automation click does; false while it is not there to press.
  bool Press(const std::string& component, const std::string& field);
  // While a panel has stopped game time, closes the offers a player would
  // wave away; true when it pressed something.
  bool DismissOffers();
  bool PressObject(Platform::SceneObject* object);
  // One tap on the start screen or what stands over it; true once the run
  // has been started.
  bool StartScreenTap();
  // While the chest room is open: taps in it (or waits); false when closed.
  bool ChestRoomTap();
  // The shop visit this start screen's policy wants; false when done.
  bool ShopTap();
  std::vector<ShopOffer> ShopOffers() const;
  struct Piece {
    CollectibleType type;
    int id;
  };
  // The good pieces on her models.
  std::vector<Piece> GoodOnHer() const;
  std::int64_t FramesFor(float seconds) const;
  int FollowersWithHer() const;
  // Charges what was spent since the last lap to this account.
  void Lap(Spent& to);
  // Runs one step or press; a level load inside it is charged to loading.
  template <class F>
  void Charged(F&& run);

  AutoplayOptions options;
  std::filesystem::path dataDir;
  bool ownDataDir = false;
  std::unique_ptr<AutomationWiring> wiring;
  std::unique_ptr<Platform::Engine> engine;
  std::unique_ptr<ReplayRecorder> recorder;
  std::unique_ptr<AutoplayScreens> screens;
  // Looked up once and kept while she lives: the run asks every frame.
  mutable Platform::Ref<CharacterMovement> heroine;
  AutoplayBot bot;
  AutoplayChoices choices;
  // This start screen's visits.
  struct Visits {
    bool chestRoomSeen = false;
    bool spareChests = false;
    bool moreKeys = false;
    std::int64_t keysVideoUntil = -1;  // frames: the more-keys video is showing
    bool shopPlanned = false;
    bool shopOpened = false;
    bool shopDone = false;
    std::vector<int> purchases;  // catalogue indices still to buy
  } visits;
  std::vector<FingerEvent> fingers;
  std::int64_t frames = 0;
  // The account steps and presses are charged to; null: not counted.
  Spent* charging = nullptr;
  Spent lapStart;
  bool subscribed = false;

  // This level, as the bus tells it.
  bool levelDone = false;
  bool won = false;
  bool loaded = false;
  LevelResult current;
};

}  // namespace GlamDash
