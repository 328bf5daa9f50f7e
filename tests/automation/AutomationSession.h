#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/GameProcess.h"

using Json = nlohmann::json;

// A fresh folder under the test temp dir, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

// `glamdash --automation --headless` (or, with headless false, in its
// window) on a data folder, spoken to one request at a time. Every reply must be one JSON object with the request's
// id; anything else fails the test.
class AutomationSession {
 public:
  explicit AutomationSession(const std::filesystem::path& dataDir, std::vector<std::string> extraArgs = {},
                             bool headless = true);

  // Numbers the request, sends it and returns the whole reply.
  Json Send(Json request);
  // The raw reply line to a raw request line.
  std::string SendLine(const std::string& line);
  // The result of a request that must succeed.
  Json Result(Json request);
  // The error code of a request that must fail.
  std::string ErrorCode(Json request);

  // Ends input (as a script that runs out would) and returns the exit code.
  int EndInput();
  int Quit();
  std::string Stderr() const;

 private:
  std::filesystem::path stderrFile;
  std::unique_ptr<GameProcess> process;
  int nextId = 1;
};

// Steps until the game scene is loaded.
void WaitForGameScene(AutomationSession& session);
