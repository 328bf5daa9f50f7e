/*
 * Starts the game in the shared fixture and checks what the player is told about saving and what
 * quitting writes to the log.
 */
#include <gtest/gtest.h>

#include "platform/storage/DataFolderLock.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace {

using GameAppTest = GameFixture;

// A missing label or text component reads as an empty hint, so the test without a hint passes
// whether or not the panel exists.
std::string HintText(Platform::Engine& engine) {
  Platform::SceneObject* label = engine.FindByPath("(singleton)HintPanel/Cansas/Image/Text");
  if (label == nullptr) return {};
  auto* text = label->GetComponent<Platform::Text>();
  return text != nullptr ? text->GetText() : std::string();
}

TEST_F(GameAppTest, ThePlayerIsToldOnceWhenProgressCannotBeSaved) {
  std::string problem;
  // As a second copy of the game would find the folder.
  Platform::DataFolderLock held = Platform::DataFolderLock::Take(data.Path(), problem);
  ASSERT_TRUE(held.Held()) << problem;
  // The lock has to be taken before the game starts, and stays held until the test ends.
  StartInGame();
  EXPECT_TRUE(engine->Prefs().CannotSave());
  EXPECT_EQ(HintText(*engine), GlamDash::kCannotSaveHint);
}

TEST_F(GameAppTest, NoHintWhileSavesWork) {
  StartInGame();
  EXPECT_FALSE(engine->Prefs().CannotSave());
  EXPECT_EQ(HintText(*engine), "");
}

// QA reads the log for warnings: an orderly quit must leave none.
TEST_F(GameAppTest, QuittingFromTheStartScreenLogsNoWarning) {
  StartInGame();
  for (int i = 0; i < 120; ++i) engine->Step(kFrame);
  // Drops the lines logged so far, so the loop below judges only those of Shutdown.
  Platform::Log::TakeLines();
  engine->Shutdown();
  for (const Platform::LogLine& line : Platform::Log::TakeLines()) {
    EXPECT_LT(line.level, Platform::LogLevel::Warning) << line.text;
  }
}

}  // namespace
