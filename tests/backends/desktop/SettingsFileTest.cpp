/*
 * Puts something unusable where the publisher settings file belongs and checks that both loaders
 * return without throwing, that a flag keeps its default and that the log names the file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "backends/desktop/AdSettings.h"
#include "backends/desktop/PublisherAnswers.h"
#include "platform/diagnostics/Log.h"
#include "support/TempDir.h"

namespace {

// Each used to end the game at every start, before its log file was open.
TEST(SettingsFile, AFolderOrADeepValueInPlaceOfPublisherJsonKeepsTheDefaults) {
  Platform::Log::SetEchoToStderr(false);
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path& file);
  };
  const Case cases[] = {
      {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }},
      {"a value 100,000 deep",
       [](const std::filesystem::path& file) {
         // The brackets balance, so this is well-formed JSON whose only difficulty is its depth.
         // It sits under the very key whose default is checked below.
         std::ofstream(file) << "{\"IsPengCe\": " << std::string(100000, '[') << std::string(100000, ']') << "}";
       }},
  };
  for (const Case& settings : cases) {
    SCOPED_TRACE(settings.name);
    TempDir data;
    settings.make(data.Path() / Platform::PublisherAnswers::kSettingsFile);
    Platform::Log::TakeLines();
    // Declared outside the macro, which wraps its statement in a block of its own.
    std::shared_ptr<Platform::PublisherAnswers> answers;
    ASSERT_NO_THROW(answers = Platform::PublisherAnswers::Load(data.Path()));
    ASSERT_NO_THROW(Platform::AdSettings::Load(data.Path()));
    EXPECT_EQ(answers->Flag("IsPengCe"), false);
    EXPECT_TRUE(Platform::Log::Contains("publisher.json"));
  }
  Platform::Log::TakeLines();
  Platform::Log::SetEchoToStderr(true);
}

}  // namespace
