/*
 * Holds one log for the whole process. Each Info, Warning or Error call goes through Log::Write,
 * which stores the line in memory, then prints it to stderr while echo is on and appends it to the
 * file while one is open. The other methods read or change that same shared state, which takes no
 * lock. Logging works before OpenFile is called, but those earlier lines never reach the file.
 */
#include "platform/diagnostics/Log.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace Platform {

namespace {

struct LogState {
  std::vector<LogLine> lines;
  std::ofstream file;
  bool echo = true;
};

// Built on the first call, so a line logged while other globals are still being constructed finds
// it ready.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  // Nobody may be reading (a long play session): keep memory bounded.
  constexpr std::size_t kMaxKept = 100000;
  if (state.lines.size() >= kMaxKept) {
    // At 100000 lines the oldest 50000 go at once, so the costly shift to the front happens once
    // per 50000 writes rather than on each one.
    state.lines.erase(state.lines.begin(), state.lines.begin() + kMaxKept / 2);
  }
  state.lines.push_back({level, std::string(text)});
  if (state.echo) {
    std::cerr << '[' << LogLevelName(level) << "] " << text << '\n';
  }
  if (state.file.is_open()) {
    state.file << '[' << LogLevelName(level) << "] " << text << '\n';
    // Flushed line by line so the last lines before a crash are already handed to the system.
    state.file.flush();
  }
}

std::vector<LogLine> Log::TakeLines() {
  std::vector<LogLine> taken;
  // The swap empties the shared list without copying any text.
  taken.swap(State().lines);
  return taken;
}

// This is the live list: a later Write or TakeLines changes what the reference shows and can
// invalidate iterators into it.
const std::vector<LogLine>& Log::PeekLines() { return State().lines; }

bool Log::Contains(std::string_view fragment) {
  for (const LogLine& line : State().lines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

// Past this size a log is moved to NAME.1 (replacing the one before) when the
// game opens it, so the folder holds at most two logs' worth.
constexpr std::uintmax_t kLongestLog = 1 << 20;

void Log::OpenFile(const std::filesystem::path& path) {
  LogState& state = State();
  state.file.close();
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  const std::uintmax_t size = std::filesystem::file_size(path, ignored);
  // A file that does not exist yet sets the error code, which skips the move.
  if (!ignored && size > kLongestLog) {
    std::filesystem::path older = path;
    older += ".1";
    std::filesystem::rename(path, older, ignored);
  }
  state.file.open(path, std::ios::app);
  if (!state.file.is_open()) {
    // The file is closed here, so this warning reaches only memory and, with echo on, stderr.
    Write(LogLevel::Warning, "cannot open the log file " + path.string());
  }
}

void Log::CloseFile() { State().file.close(); }

void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

}  // namespace Platform
