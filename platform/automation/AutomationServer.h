#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/automation/ArgumentRules.h"
#include "platform/automation/AutomationProbes.h"
#include "platform/automation/CommandResult.h"
#include "platform/automation/MemberAccess.h"

namespace Platform::Automation {

struct AutomationOptions {
  std::uint64_t seed = 0;
  std::string backend = "headless";  // reported while no game runs
};

// The automation protocol, version 1: one JSON request per line in, one
// JSON reply per line out, in order. The game only moves when a request
// steps it (step, advance, wait_for, drag), so the same seed and the same
// requests give the same replies.
//
// The server owns the running engine: it starts the game through the given
// starter, and restart and quit tear it down (orderly, or as a killed
// process) before starting again or ending.
class AutomationServer {
 public:
  static constexpr int kProtocolVersion = 1;

  using GameStarter = std::function<std::unique_ptr<Engine>()>;

  // resetProcessState runs after an engine is destroyed, before the next.
  AutomationServer(AutomationOptions options, GameStarter startGame, std::function<void()> resetProcessState,
                   AutomationProbes probes);
  ~AutomationServer();
  AutomationServer(const AutomationServer&) = delete;
  AutomationServer& operator=(const AutomationServer&) = delete;

  // Answers until quit or end of input, then shuts the game down in order.
  void Run(std::istream& in, std::ostream& out);
  // One request line to its reply line (no newline).
  std::string HandleLine(const std::string& line);
  bool QuitRequested() const { return quitRequested; }
  // Orderly: the preference store is flushed. Safe to call twice.
  void Shutdown();

 private:
  using Handler = CommandResult (AutomationServer::*)(const Json&);
  struct Command {
    ArgumentRules args;
    Handler run = nullptr;
  };

  void RegisterCommands();
  CommandResult Dispatch(const Json& request);
  static std::string Reply(const Json& id, const CommandResult& result);
  void StartEngine();
  void StopEngine(bool kill);
  static CommandResult Drain(const std::function<Json()>& take, const std::string& missing);
  CommandResult ResolveTarget(const Json& request, Target& out) const;

  CommandResult Hello(const Json& request);
  CommandResult StepFrames(const Json& request);
  CommandResult Advance(const Json& request);
  CommandResult Dump(const Json& request);
  CommandResult Find(const Json& request);
  CommandResult Get(const Json& request);
  CommandResult Set(const Json& request);
  CommandResult Call(const Json& request);
  CommandResult Click(const Json& request);
  CommandResult UnlessUnsaved(std::uint64_t changesBefore, CommandResult result) const;
  CommandResult Text(const Json& request);
  CommandResult Input(const Json& request);
  CommandResult Touch(const Json& request);
  CommandResult Drag(const Json& request);
  CommandResult Key(const Json& request);
  CommandResult WaitFor(const Json& request);
  CommandResult Prefs(const Json& request);
  CommandResult Events(const Json& request);
  CommandResult Stats(const Json& request);
  CommandResult Log(const Json& request);
  CommandResult Sounds(const Json& request);
  CommandResult Vibrations(const Json& request);
  CommandResult Ads(const Json& request);
  CommandResult AdState(const Json& request);
  CommandResult ShellState(const Json& request);
  CommandResult PlatformAnswers(const Json& request);
  CommandResult Restart(const Json& request);
  CommandResult Screenshot(const Json& request);
  CommandResult Quit(const Json& request);

  AutomationOptions options;
  GameStarter startGame;
  std::function<void()> resetProcessState;
  AutomationProbes probes;
  std::unique_ptr<Engine> engine;
  MemberAccess members;
  std::map<std::string, Command> commands;
  bool quitRequested = false;
};

}  // namespace Platform::Automation
