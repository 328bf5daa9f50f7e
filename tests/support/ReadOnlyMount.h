#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// Runs a check in a child process that sees one folder as a read-only mount:
// the tests run as root, whom permission bits do not stop. The check returns
// what failed (empty when all held); nullopt means this machine cannot make a
// private mount namespace, and the caller skips.
inline std::optional<std::string> RunWithReadOnlyFolder(const std::filesystem::path& folder,
                                                        const std::function<std::string()>& check) {
  int ends[2];
  if (pipe(ends) != 0) return "cannot make a pipe";
  const pid_t child = fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
    close(ends[0]);
    const char* path = folder.c_str();
    const bool mounted = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         mount(path, path, nullptr, MS_BIND, nullptr) == 0 &&
                         mount(path, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    const std::string report = mounted ? "R" + check() : "S";
    for (std::size_t done = 0; done < report.size();) {
      const ssize_t written = write(ends[1], report.data() + done, report.size() - done);
      if (written <= 0) break;
      done += static_cast<std::size_t>(written);
    }
    _exit(0);
  }
  close(ends[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(got));
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty()) {
    return "the checking process died (status " + std::to_string(status) + "): " + report;
  }
  if (report == "S") return std::nullopt;
  return report.substr(1);
}
