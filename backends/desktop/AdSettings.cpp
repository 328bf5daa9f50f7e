/*
 * Gathers the rules that decide how a simulated ad behaves: its outcome, how long it shows, and
 * the lowest level that may open one. Load starts from the defaults, applies the settings file and
 * then the environment, so the environment wins where both set the same value. Overall values and
 * per-position scripts are stored separately, and lookups prefer the script. Position entries from
 * either source go through Script, the same check used at run time. A refused value is logged
 * during loading and leaves the earlier one in place.
 */
#include "backends/desktop/AdSettings.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string_view>
#include <system_error>

#include "backends/desktop/SettingsFile.h"
#include "platform/diagnostics/Log.h"

namespace Platform {

namespace {

constexpr std::string_view kPrefix = "GLAMDASH_PUBLISHER_";
// Upper limit in seconds for a showing, used by the text, JSON and Script checks. The error
// messages spell out 3600, so they must change with it.
constexpr float kLongestShowing = 3600;

std::string OutcomeNames() { return "ready, not_ready, fail or success"; }

// The whole text must be used up: "2" gives 2, while "2s" stops at the s and is refused, as is
// empty text.
std::optional<float> ParseSeconds(const std::string& text) {
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // from_chars accepts "inf" and "nan" as floats, so a successful parse still needs the finite
  // check.
  if (!std::isfinite(value) || value < 0 || value > kLongestShowing) return std::nullopt;
  return value;
}

// "3.5" stops at the dot and is refused, and a number too large for an int comes back as an error,
// not a wrapped value.
std::optional<int> ParseLevel(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Read as a double first: a float or an int would wrap or overflow.
std::optional<float> SecondsOf(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double seconds = value.get<double>();
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  if (!(seconds >= 0 && seconds <= kLongestShowing)) return std::nullopt;
  return static_cast<float>(seconds);
}

std::optional<int> LevelOf(const Json& value) {
  // The parser marks non-negative whole numbers as unsigned, so -1 and 3.0 are both refused here.
  // The upper bound is tested on 64 bits, before the cast could narrow the value.
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value.get<std::uint64_t>());
}

}  // namespace

// Matches are exact, including case; the caller decides whether an empty result is an error.
std::optional<AdOutcome> AdSettings::ParseOutcome(const std::string& text) {
  if (text == "ready") return AdOutcome::Ready;
  if (text == "not_ready") return AdOutcome::NotReady;
  if (text == "fail") return AdOutcome::Fail;
  if (text == "success") return AdOutcome::Success;
  return std::nullopt;
}

std::shared_ptr<AdSettings> AdSettings::Load(const std::filesystem::path& dataDir) {
  auto loaded = std::make_shared<AdSettings>();
  // An empty folder path means no settings file is looked for; the environment is still read.
  if (!dataDir.empty()) loaded->ReadSettingsFile(dataDir / "publisher.json");
  loaded->ReadEnvironment();
  return loaded;
}

// Arguments are checked before the map is touched, since scripts[position] creates the entry. A
// refused call therefore leaves no half-filled script behind.
std::string AdSettings::Script(const std::string& position, const std::string& outcome, std::optional<float> showing) {
  if (position.empty()) return "an ad position needs a name";
  std::optional<AdOutcome> parsed = ParseOutcome(outcome);
  if (!parsed) return "ad outcome \"" + outcome + "\" is not " + OutcomeNames();
  if (showing && (!std::isfinite(*showing) || *showing < 0 || *showing > kLongestShowing)) {
    return "an ad's showing must last 0 to 3600 seconds";
  }
  PositionScript& script = scripts[position];
  script.outcome = parsed;
  // An omitted showing keeps the earlier one. If the file gives a position {"outcome": "success",
  // "delay": 4} and the environment then sets it to fail, it fails after 4 seconds.
  if (showing) script.showing = showing;
  return {};
}

// A gate of 0 is allowed and lets level 0 and up through.
std::string AdSettings::SetGate(int lowestLevel) {
  if (lowestLevel < 0) return "the interstitial gate must be a level of 0 or more";
  gate = lowestLevel;
  return {};
}

// Position names are not checked against a list; one without a script gets the overall outcome.
AdOutcome AdSettings::OutcomeOf(const std::string& position) const {
  auto it = scripts.find(position);
  return it != scripts.end() && it->second.outcome ? *it->second.outcome : allOutcome;
}

// Falls back separately from the outcome: a position scripted with just "fail" still uses the
// overall showing time.
float AdSettings::ShowingOf(const std::string& position) const {
  auto it = scripts.find(position);
  return it != scripts.end() && it->second.showing ? *it->second.showing : allShowing;
}

std::string AdSettings::ReadEntry(const std::string& position, const Json& entry) {
  // The short form, "double_tavo": "fail", sets the outcome and leaves the showing time alone.
  if (entry.is_string()) return Script(position, entry.get<std::string>());
  if (!entry.is_object() || !entry.contains("outcome") || !entry["outcome"].is_string()) {
    return "position \"" + position + "\" needs an outcome (" + OutcomeNames() + ")";
  }
  std::optional<float> showing;
  if (entry.contains("delay")) {
    // A delay of the wrong type and one out of range get different messages. In both cases the
    // outcome beside it is not applied either.
    if (!entry["delay"].is_number()) return "position \"" + position + "\": delay must be a number of seconds";
    showing = SecondsOf(entry["delay"]);
    if (!showing) return "position \"" + position + "\": an ad's showing must last 0 to 3600 seconds";
  }
  return Script(position, entry["outcome"].get<std::string>(), showing);
}

void AdSettings::ReadSettingsFile(const std::filesystem::path& file) {
  std::string text;
  if (!SettingsFile::Read(file, text, "ad settings: ")) return;
  Json read = Json::parse(text, nullptr, false);
  // The file may hold settings for others, so a missing "ads" entry is no error and the defaults
  // stay.
  if (read.is_discarded() || !read.is_object() || !read.contains("ads")) return;
  const Json& ads = read["ads"];
  std::string where = "ad settings: " + file.string() + ": ";
  if (!ads.is_object()) {
    Log::Error(where + "\"ads\" must be an object; the desktop defaults stay");
    return;
  }
  if (ads.contains("outcome")) {
    // Each key is judged by itself: a bad outcome is logged and the delay, gate and positions
    // after it are still read.
    auto outcome = ads["outcome"].is_string() ? ParseOutcome(ads["outcome"].get<std::string>()) : std::nullopt;
    if (outcome) allOutcome = *outcome;
    if (!outcome) Log::Error(where + "\"outcome\" must be " + OutcomeNames());
  }
  if (ads.contains("delay")) {
    const std::optional<float> seconds = SecondsOf(ads["delay"]);
    if (seconds) allShowing = *seconds;
    if (!seconds) Log::Error(where + "\"delay\" must be 0 to 3600 seconds");
  }
  if (ads.contains("gate")) {
    const std::optional<int> level = LevelOf(ads["gate"]);
    if (level) gate = *level;
    if (!level) Log::Error(where + "\"gate\" must be a level of 0 or more");
  }
  if (ads.contains("positions") && ads["positions"].is_object()) {
    for (const auto& [position, entry] : ads["positions"].items()) {
      // A refused position is logged and the loop goes on to the next.
      if (std::string problem = ReadEntry(position, entry); !problem.empty()) Log::Error(where + problem);
    }
  }
  Log::Info("ad settings read from " + file.string());
}

void AdSettings::ReadEnvironment() {
  // environ ends with a null pointer, and may itself be null once the environment has been
  // cleared.
  for (char** each = environ; each != nullptr && *each != nullptr; ++each) {
    std::string_view entry(*each);
    if (entry.substr(0, kPrefix.size()) != kPrefix) continue;
    // The split is at the first equals sign, so a value may contain more of them.
    // GLAMDASH_PUBLISHER_ads_double_tavo=fail gives the name "ads_double_tavo" and the value
    // "fail".
    std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) continue;
    std::string name(entry.substr(kPrefix.size(), equals - kPrefix.size()));
    std::string value(entry.substr(equals + 1));
    std::string variable = std::string(kPrefix) + name;
    if (name == "ads") {
      auto outcome = ParseOutcome(value);
      if (outcome) allOutcome = *outcome;
      if (!outcome) Log::Error("ad settings: " + variable + "=\"" + value + "\" is not " + OutcomeNames());
    } else if (name == "adsDelay") {
      auto seconds = ParseSeconds(value);
      if (seconds) allShowing = *seconds;
      if (!seconds) Log::Error("ad settings: " + variable + "=\"" + value + "\" is not 0 to 3600 seconds");
    } else if (name == "adsGate") {
      auto level = ParseLevel(value);
      if (level) gate = *level;
      if (!level) Log::Error("ad settings: " + variable + "=\"" + value + "\" is not a level of 0 or more");
    } else if (name.rfind("ads_", 0) == 0) {
      // Dropping the four characters of "ads_" leaves the position, as in "double_tavo". A bare
      // "ads_" leaves an empty name, which Script refuses.
      if (std::string problem = Script(name.substr(4), value); !problem.empty()) {
        Log::Error("ad settings: " + variable + ": " + problem);
      }
    } else {
      // Variables that share the prefix but are not ad settings are passed over without a log
      // line.
      continue;
    }
    Log::Info("ad settings: " + variable + " read");
  }
}

}  // namespace Platform
