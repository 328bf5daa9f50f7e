#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

// The game's log: plain lines with a level, written to stderr and to a file in
// the data folder. Every line is also kept in memory until taken, so tests and
// the automation interface can read exactly what the game reported.
class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Lines logged since the previous call.
  static std::vector<LogLine> TakeLines();
  // Lines logged since the previous TakeLines, left in place.
  static const std::vector<LogLine>& PeekLines();
  static bool Contains(std::string_view fragment);

  static void OpenFile(const std::filesystem::path& path);
  static void CloseFile();
  // Tests that provoke errors on purpose keep stderr quiet with this.
  static void SetEchoToStderr(bool echo);
};

}  // namespace Platform
