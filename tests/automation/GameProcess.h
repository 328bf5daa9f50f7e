#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The glamdash program run as a child with its stdin and stdout on pipes and
// its stderr in a file. Reads give up after a timeout, so a hung child fails
// the test instead of hanging it.
class GameProcess {
 public:
  static constexpr std::chrono::seconds kTimeout{60};

  GameProcess(const std::vector<std::string>& args, const std::filesystem::path& stderrFile);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool Started() const { return pid > 0; }
  bool WriteLine(const std::string& line);
  // nullopt at end of output or after the timeout.
  std::optional<std::string> ReadLine();
  // Everything left on stdout until the child closes it.
  std::string ReadRest();
  void CloseInput();
  // The exit code; -1 when it had to be killed or died of a signal.
  int Wait();

 private:
  bool Fill();

  pid_t pid = -1;
  int toChild = -1;
  int fromChild = -1;
  std::string buffer;
  bool ended = false;
};
