#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backends/desktop/PublisherAnswers.h"
#include "platform/publisher/PublisherBridge.h"

namespace Platform {

// The bridge on a desktop: every question is answered from the answers it
// shares with the app (the desktop editor's, unless QA set others).
class DesktopPublisherBridge : public PublisherBridge {
 public:
  explicit DesktopPublisherBridge(std::shared_ptr<PublisherAnswers> answers);

  bool CallBoolMethod(const std::string& name) override;
  std::optional<std::string> GetConfigValue(const std::string& key) override;
  std::optional<std::string> GetCustomSwitch(const std::string& key) override;

  // Shared with the desktop's other publisher services.
  PublisherAnswers& Answers() { return *answers; }

 private:
  std::shared_ptr<PublisherAnswers> answers;
};

}  // namespace Platform
