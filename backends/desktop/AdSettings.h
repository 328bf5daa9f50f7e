#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/reflection/ValueTraits.h"

namespace Platform {

// What a scripted position does: ready and success show the ad and end it
// in Success; fail shows it and ends it in Failed; not_ready never shows it.
enum class AdOutcome { Ready, NotReady, Fail, Success };

// How the desktop ad service behaves, so QA can try every road of an ad: by
// default every position is ready, every ad ends in Success after a short
// showing, and every level may open everything. Read from the "ads" entry
// of the publisher settings file of the data folder,
//   {"ads": {"outcome": "ready", "delay": 0.5, "gate": 3,
//            "positions": {"double_tavo": "fail", "gift_tavo": {"outcome": "success", "delay": 4}}}}
// then from the environment (GLAMDASH_PUBLISHER_ads=not_ready for every
// position, GLAMDASH_PUBLISHER_ads_double_tavo=fail, GLAMDASH_PUBLISHER_adsDelay=2,
// GLAMDASH_PUBLISHER_adsGate=3), and scriptable at run time. The app may own
// one for the whole process, so scripts hold across engine restarts.
class AdSettings {
 public:
  static constexpr float kDefaultShowing = 0.5f;

  static std::shared_ptr<AdSettings> Load(const std::filesystem::path& dataDir);

  // Empty when done, else why nothing changed.
  std::string Script(const std::string& position, const std::string& outcome, std::optional<float> showing = {});
  std::string SetGate(int lowestLevel);

  AdOutcome OutcomeOf(const std::string& position) const;
  float ShowingOf(const std::string& position) const;
  // Interstitials (and every other ad asked about) may open from this level.
  int Gate() const { return gate; }
  // Banners and native ads stay open until closed.
  bool StaysOpen(const std::string& position) const { return persistent.count(position) != 0; }
  void MarkStaysOpen(const std::string& position) { persistent.insert(position); }

  static std::optional<AdOutcome> ParseOutcome(const std::string& text);

 private:
  struct PositionScript {
    std::optional<AdOutcome> outcome;
    std::optional<float> showing;
  };

  void ReadSettingsFile(const std::filesystem::path& file);
  void ReadEnvironment();
  std::string ReadEntry(const std::string& position, const Json& entry);

  AdOutcome allOutcome = AdOutcome::Ready;
  float allShowing = kDefaultShowing;
  int gate = 0;
  std::map<std::string, PositionScript> scripts;
  std::set<std::string> persistent{"banner"};
};

}  // namespace Platform
