/*
 * Holds the publisher's answers as one JSON object and guards their types. The table kKnown names
 * each answer with its kind, and Check tests a value against it before Apply or the settings file
 * may store it, while the environment reader builds values of the right kind itself. Flag and Text
 * rely on this: they read the stored value without testing its type again.
 */
#include "backends/desktop/PublisherAnswers.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "backends/desktop/SettingsFile.h"
#include "platform/diagnostics/Log.h"

namespace Platform {

namespace {

// OptionalText differs from Text only in that it also accepts null, meaning no answer.
enum class Kind { Flag, Text, OptionalText };

struct Known {
  const char* name;
  Kind kind;
};

// A name listed here needs a default in the constructor as well: Flag and Text look it up with
// at(), which throws for a missing entry. The kind must suit that default.
constexpr Known kKnown[] = {
    {"IsDebug", Kind::Flag},       {"IsOppo", Kind::Flag},    {"IsPengCe", Kind::Flag}, {"GetEmailVivo", Kind::Flag},
    {"GetEmailOppo", Kind::Flag},  {"Email", Kind::Text},     {"QQ", Kind::Text},       {"vlogo", Kind::OptionalText},
    {"ownExitDialog", Kind::Flag}, {"moreGames", Kind::Flag},
    {"userAgreementPage", Kind::Text}, {"privacyPolicyPage", Kind::Text},
};

// Exact, case-sensitive match; null for a name that is not in the table. The pointer is into a
// constant table, so it stays valid.
const Known* FindKnown(const std::string& name) {
  for (const Known& known : kKnown) {
    if (name == known.name) return &known;
  }
  return nullptr;
}

std::string KnownNames() {
  std::string names;
  for (const Known& known : kKnown) names += (names.empty() ? "" : ", ") + std::string(known.name);
  return names;
}

// Environment values are text; flags take 1/0 or true/false.
std::optional<Json> ParseEnvironmentValue(Kind kind, const std::string& text) {
  // Text is taken as it stands, so the environment can set an optional text to an empty string but
  // not to null.
  if (kind != Kind::Flag) return Json(text);
  if (text == "1" || text == "true") return Json(true);
  if (text == "0" || text == "false") return Json(false);
  return std::nullopt;
}

}  // namespace

PublisherAnswers::PublisherAnswers()
    : answers({{"IsDebug", false},
               {"IsOppo", true},
               {"IsPengCe", false},
               {"GetEmailVivo", false},
               {"GetEmailOppo", false},
               {"Email", ""},
               {"QQ", ""},
               {"vlogo", "0"},
               {"ownExitDialog", false},
               {"moreGames", false},
               {"userAgreementPage", ""},
               {"privacyPolicyPage", ""}}) {}

// The later source wins: an answer set in both the file and the environment ends with the
// environment's value.
std::shared_ptr<PublisherAnswers> PublisherAnswers::Load(const std::filesystem::path& dataDir) {
  auto loaded = std::make_shared<PublisherAnswers>();
  if (!dataDir.empty()) loaded->ReadSettingsFile(dataDir / kSettingsFile);
  loaded->ReadEnvironment();
  return loaded;
}

// Returns the reason for a refusal, or an empty string when the value may be stored.
std::string PublisherAnswers::Check(const std::string& name, const Json& value) {
  const Known* known = FindKnown(name);
  if (known == nullptr) return "unknown publisher answer \"" + name + "\" (answers: " + KnownNames() + ")";
  switch (known->kind) {
    case Kind::Flag:
      if (!value.is_boolean()) return "answer \"" + name + "\" must be a boolean, got " + DescribeJson(value);
      break;
    case Kind::Text:
      if (!value.is_string()) return "answer \"" + name + "\" must be a string, got " + DescribeJson(value);
      break;
    case Kind::OptionalText:
      if (!value.is_string() && !value.is_null()) {
        return "answer \"" + name + "\" must be a string or null, got " + DescribeJson(value);
      }
      break;
  }
  return {};
}

std::string PublisherAnswers::Apply(const Json& changes) {
  if (!changes.is_object()) return "publisher answers must be an object, got " + DescribeJson(changes);
  // Two passes, so that nothing is stored until the whole set has passed. With one good and one
  // bad entry, the good one is not applied either.
  for (const auto& [name, value] : changes.items()) {
    if (std::string error = Check(name, value); !error.empty()) return error;
  }
  for (const auto& [name, value] : changes.items()) answers[name] = value;
  return {};
}

std::optional<bool> PublisherAnswers::Flag(const std::string& name) const {
  // Asking for a text answer as a flag gives no value instead of a type error from get<bool>.
  if (!IsFlag(name)) return std::nullopt;
  return answers.at(name).get<bool>();
}

std::optional<std::string> PublisherAnswers::Text(const std::string& name) const {
  if (!IsText(name)) return std::nullopt;
  const Json& value = answers.at(name);
  // Only an OptionalText can be null here, since Check refuses null for the other kinds.
  if (value.is_null()) return std::nullopt;
  return value.get<std::string>();
}

bool PublisherAnswers::IsFlag(const std::string& name) const {
  const Known* known = FindKnown(name);
  return known != nullptr && known->kind == Kind::Flag;
}

bool PublisherAnswers::IsText(const std::string& name) const {
  const Known* known = FindKnown(name);
  // Covers both text kinds, so it is true for an optional text even while that is null.
  return known != nullptr && known->kind != Kind::Flag;
}

void PublisherAnswers::ReadSettingsFile(const std::filesystem::path& file) {
  std::string text;
  if (!SettingsFile::Read(file, text, "publisher answers: ")) return;
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // line tests.
  Json read = Json::parse(text, nullptr, false);
  if (read.is_discarded() || !read.is_object()) {
    Log::Error("publisher answers: " + file.string() + " is not a JSON object; the desktop answers stay");
    return;
  }
  for (const auto& [name, value] : read.items()) {
    if (name == "ads") continue;  // the ad service's own section of the same file
    if (std::string problem = Check(name, value); !problem.empty()) {
      Log::Error("publisher answers: " + file.string() + ": " + problem);
      // Unlike Apply, a bad entry is skipped alone and the good ones around it still count, so one
      // typing error does not lose the whole file.
      continue;
    }
    answers[name] = value;
  }
  Log::Info("publisher answers read from " + file.string());
}

void PublisherAnswers::ReadEnvironment() {
  for (const Known& known : kKnown) {
    std::string variable = std::string(kEnvironmentPrefix) + known.name;
    const char* text = std::getenv(variable.c_str());
    // An unset variable keeps the present answer. One set to nothing is still read: it empties a
    // text answer and is refused for a flag.
    if (text == nullptr) continue;
    std::optional<Json> value = ParseEnvironmentValue(known.kind, text);
    if (!value) {
      Log::Error("publisher answers: " + variable + "=\"" + text + "\" is not 1, 0, true or false; ignored");
      continue;
    }
    answers[known.name] = *value;
    Log::Info("publisher answers: " + variable + " set");
  }
}

}  // namespace Platform
