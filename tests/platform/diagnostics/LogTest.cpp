/*
 * Opens logs in a temporary folder and checks that a 2 MiB one is moved aside while a short one
 * stays.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/diagnostics/Log.h"
#include "support/TempDir.h"

namespace {

TEST(LogFile, ALongLogIsMovedAsideWhenOpenedSoTheFolderStopsGrowing) {
  TempDir folder;
  const std::filesystem::path log = folder.Path() / "glamdash.log";
  // The unnamed stream closes at the end of this statement, so the whole file is on disk before
  // OpenFile meets it.
  std::ofstream(log) << std::string(2 << 20, 'x');
  Platform::Log::OpenFile(log);
  Platform::Log::SetEchoToStderr(false);
  Platform::Log::Info("fresh");
  Platform::Log::CloseFile();
  Platform::Log::SetEchoToStderr(true);
  Platform::Log::TakeLines();
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "glamdash.log.1"), std::uintmax_t{2} << 20);
  EXPECT_LT(std::filesystem::file_size(log), 100u);

  // A short one is appended to.
  Platform::Log::OpenFile(log);
  Platform::Log::CloseFile();
  EXPECT_GT(std::filesystem::file_size(log), 0u);
}

}  // namespace
