/*
 * Starts the program with pipes on stdin and stdout and moves whole lines across them. Fill is the
 * only place that reads the pipe; ReadLine and ReadRest both take their text from the buffer it
 * appends to. CloseInput and Wait mark their descriptor or process id as -1 once it is spent, so
 * the destructor can follow them without closing or reaping twice.
 */
#include "automation/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

GameProcess::GameProcess(const std::vector<std::string>& args, const std::filesystem::path& stderrFile) {
  int in[2];
  int out[2];
  // Close-on-exec keeps the parent's pipe ends out of the child; the copies dup2 makes on stdin
  // and stdout do not carry the flag. A child holding the write end of its own stdin would never
  // see end of input.
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  std::vector<std::string> argv{GLAMDASH_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers refer to the strings in argv, which must not change until the spawn; the list
  // ends with a null pointer.
  std::vector<char*> raw;
  for (std::string& each : argv) raw.push_back(each.data());
  raw.push_back(nullptr);
  // The test ignores SIGPIPE (below); the child starts with the default.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  if (posix_spawn(&pid, GLAMDASH_BINARY, &actions, &attributes, raw.data(), environ) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends. While it held out[1] open, reading would never reach end of
  // output.
  close(in[0]);
  close(out[1]);
  toChild = in[1];
  fromChild = out[0];
  // A child that died early must fail a write, not kill the test with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
}

GameProcess::~GameProcess() {
  CloseInput();
  if (pid > 0) Wait();
  if (fromChild >= 0) close(fromChild);
}

bool GameProcess::WriteLine(const std::string& line) {
  if (toChild < 0) return false;
  std::string data = line + "\n";
  std::size_t sent = 0;
  // A write may take only part of the data: if 4096 of 10000 bytes go through, the next round
  // starts at offset 4096.
  while (sent < data.size()) {
    ssize_t n = write(toChild, data.data() + sent, data.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool GameProcess::Fill() {
  if (ended || fromChild < 0) return false;
  pollfd ready{fromChild, POLLIN, 0};
  int polled = poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kTimeout).count()));
  // A timeout leaves ended false, so a later call may still read; end of output sets it for good.
  // The timeout applies to each Fill, not to a whole ReadLine.
  if (polled <= 0) return false;
  char chunk[65536];
  ssize_t n = read(fromChild, chunk, sizeof chunk);
  if (n <= 0) {
    ended = true;
    return false;
  }
  buffer.append(chunk, static_cast<std::size_t>(n));
  return true;
}

std::optional<std::string> GameProcess::ReadLine() {
  while (true) {
    // The buffer is searched before reading more, since one read can bring several lines: "a\nb"
    // yields "a" and keeps "b" for later.
    if (std::size_t newline = buffer.find('\n'); newline != std::string::npos) {
      std::string line = buffer.substr(0, newline);
      buffer.erase(0, newline + 1);
      return line;
    }
    if (!Fill()) return std::nullopt;
  }
}

std::string GameProcess::ReadRest() {
  while (Fill()) {
  }
  std::string rest;
  rest.swap(buffer);
  return rest;
}

void GameProcess::CloseInput() {
  if (toChild < 0) return;
  close(toChild);
  toChild = -1;
}

int GameProcess::Wait() {
  if (pid <= 0) return -1;
  auto deadline = std::chrono::steady_clock::now() + kTimeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      pid = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Once reaped, the id may be given to another process, so it is forgotten; a second Wait returns
  // -1.
  pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
