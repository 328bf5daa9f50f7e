/*
 * Drives the game as a child process through a protocol of one JSON request line and one JSON
 * reply line. SendLine does the raw exchange; Send adds a running id and checks it in the reply,
 * and Result and ErrorCode sort replies into expected success and expected failure. Problems are
 * recorded as test failures while a placeholder value is returned, so the calling test keeps
 * running.
 */
#include "automation/AutomationSession.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::path(testing::TempDir()) / "glamdash-XXXXXX").string();
  // mkdtemp replaces the six X characters in the string itself, so pattern holds the real name
  // afterwards. On failure path stays empty, which the destructor checks before it removes
  // anything.
  if (mkdtemp(pattern.data()) != nullptr) path = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

// The stderr file sits beside the data folder, not in it: for "/tmp/x/data" it is
// "/tmp/x/data.stderr". Sessions on the same data folder append to the same file.
AutomationSession::AutomationSession(const std::filesystem::path& dataDir, std::vector<std::string> extraArgs,
                                     bool headless)
    : stderrFile(dataDir.parent_path() / (dataDir.filename().string() + ".stderr")) {
  std::vector<std::string> args{"--automation", "--data-dir", dataDir.string()};
  if (headless) args.insert(args.begin() + 1, "--headless");
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  process = std::make_unique<GameProcess>(args, stderrFile);
  EXPECT_TRUE(process->Started()) << "cannot start " << GLAMDASH_BINARY;
}

std::string AutomationSession::Stderr() const {
  std::ifstream file(stderrFile);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string AutomationSession::SendLine(const std::string& line) {
  if (!process->WriteLine(line)) {
    ADD_FAILURE() << "the game no longer reads requests; stderr:\n" << Stderr();
    return {};
  }
  std::optional<std::string> reply = process->ReadLine();
  if (!reply) {
    ADD_FAILURE() << "no reply to " << line << "; stderr:\n" << Stderr();
    return {};
  }
  return *reply;
}

Json AutomationSession::Send(Json request) {
  int id = nextId++;
  request["id"] = id;
  std::string line = SendLine(request.dump());
  // With exceptions turned off, bad text, including the empty line SendLine returns on failure,
  // parses to a discarded value that is not an object and so fails the next check.
  Json reply = Json::parse(line, nullptr, false);
  if (!reply.is_object() || !reply.contains("ok") || reply.value("id", Json()) != Json(id)) {
    ADD_FAILURE() << "not a reply to " << request.dump() << ": " << line;
    return Json{{"ok", false}, {"error", {{"code", "no reply"}, {"message", line}}}};
  }
  return reply;
}

Json AutomationSession::Result(Json request) {
  Json reply = Send(request);
  // A success that carries no result comes back as null, which is what Quit compares against.
  if (reply.value("ok", false)) return reply.value("result", Json());
  ADD_FAILURE() << request.dump() << " failed: " << reply.dump();
  return Json();
}

std::string AutomationSession::ErrorCode(Json request) {
  Json reply = Send(request);
  if (!reply.value("ok", true) && reply.contains("error")) return reply["error"].value("code", "");
  ADD_FAILURE() << request.dump() << " was expected to fail: " << reply.dump();
  return "ok";
}

int AutomationSession::EndInput() {
  // The order matters: closing the input tells the game to finish, and draining its output before
  // Wait keeps it from blocking on a full pipe.
  process->CloseInput();
  std::string rest = process->ReadRest();
  EXPECT_EQ(rest, "") << "output after the last reply";
  return process->Wait();
}

int AutomationSession::Quit() {
  EXPECT_EQ(Result({{"cmd", "quit"}}), Json());
  return EndInput();
}

void WaitForGameScene(AutomationSession& session) {
  session.Result({{"cmd", "wait_for"},
                  {"target", {{"static", "Scene"}}},
                  {"field", "loadedScenes"},
                  {"equals", Json::array({"Game"})},
                  {"timeout", 10}});
}
