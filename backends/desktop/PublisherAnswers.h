#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/reflection/ValueTraits.h"

namespace Platform {

// What the publisher's side answers when the game runs on a desktop, so QA
// can play every channel: the activity's boolean methods (IsDebug, IsOppo,
// IsPengCe, GetEmailVivo, GetEmailOppo), the configuration values (Email,
// QQ), the custom switch vlogo (null: no answer) and the exit and store
// service's answers (ownExitDialog, moreGames) and the pages the shell opens
// (userAgreementPage, privacyPolicyPage: empty for none).
//
// The app owns one for the whole process and hands it to every engine it
// starts, so answers set at run time hold across restarts.
class PublisherAnswers {
 public:
  static constexpr const char* kSettingsFile = "publisher.json";
  static constexpr const char* kEnvironmentPrefix = "GLAMDASH_PUBLISHER_";

  // The desktop editor's answers.
  PublisherAnswers();

  // Desktop answers, then the settings file of the data folder, then the
  // environment (GLAMDASH_PUBLISHER_IsOppo=0, GLAMDASH_PUBLISHER_vlogo=1).
  // What cannot be read is logged and left at the answer before it.
  static std::shared_ptr<PublisherAnswers> Load(const std::filesystem::path& dataDir);

  // {"IsOppo": false, "vlogo": null, ...}. Every entry is checked first; on
  // a refusal nothing changes and the reason is returned.
  std::string Apply(const Json& answers);

  // Empty when the name is not a boolean answer.
  std::optional<bool> Flag(const std::string& name) const;
  // Empty when the name is not a text answer, or it is set to no answer.
  std::optional<std::string> Text(const std::string& name) const;
  bool IsFlag(const std::string& name) const;
  bool IsText(const std::string& name) const;

  Json ToJson() const { return answers; }

 private:
  static std::string Check(const std::string& name, const Json& value);
  void ReadSettingsFile(const std::filesystem::path& file);
  void ReadEnvironment();

  Json answers = Json::object();
};

}  // namespace Platform
