/*
 * Runs a game under a line-based protocol: each non-blank input line is a JSON request and gets
 * one JSON reply line. Run reads a line, HandleLine checks its envelope, Dispatch finds the
 * command, checks its arguments and calls the handler, and Reply writes the outcome. Handlers
 * share one engine, which the constructor starts and Restart replaces, and rely on Dispatch having
 * checked both arguments and engine. Input, ads and other game-side matters go through the probes,
 * where an empty member answers unsupported. Run and the destructor both end in Shutdown.
 */
#include "platform/automation/AutomationServer.h"

#include "platform/Backend.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "platform/diagnostics/Log.h"
#include "platform/automation/ClockControl.h"
#include "platform/automation/PrefsCommand.h"
#include "platform/automation/ProbeRequests.h"
#include "platform/automation/SceneQueries.h"
#include "platform/automation/TargetResolver.h"
#include "platform/automation/WaitCondition.h"
#include "platform/automation/WidgetActions.h"

namespace Platform::Automation {

namespace {

// nlohmann parses and destroys without recursion, but dumping and copying
// recurse: a hostile line nested a million deep must go no further.
constexpr std::size_t kMaxNesting = 128;
constexpr int kMaxDragFrames = 3600;

// Finds how deep arrays and objects nest by scanning the text alone. Brackets inside strings do
// not count: [{"a":"]]"}] gives 2.
std::size_t NestingDepth(const std::string& line) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : line) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') inString = true;
    if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    // The test keeps the unsigned depth from wrapping round on an unmatched closing bracket.
    if ((c == ']' || c == '}') && depth > 0) --depth;
  }
  return deepest;
}

// The carriage return counts as blank, so an empty line from a script with Windows line ends is
// skipped too.
bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t\r\n") == std::string::npos; }

// Invalid UTF-8 (in a log line, say) must not stop a reply.
std::string Serialize(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

CommandResult Checked(const std::string& error) {
  return error.empty() ? CommandResult::Ok() : CommandResult::BadRequest(error);
}

}  // namespace

// The probes are stored before StartEngine runs, as it may call engineStarted at once. The game is
// thus started before the first line is read; if the starter returns nothing, the server still
// stands and answers that the game is not running.
AutomationServer::AutomationServer(AutomationOptions options, GameStarter startGame,
                                   std::function<void()> resetProcessState, AutomationProbes probes)
    : options(std::move(options)),
      startGame(std::move(startGame)),
      resetProcessState(std::move(resetProcessState)),
      probes(std::move(probes)) {
  RegisterCommands();
  StartEngine();
}

// Covers a server whose Run was never called or was left by an exception; after a normal Run the
// engine is already gone and this does nothing.
AutomationServer::~AutomationServer() { Shutdown(); }

// Each entry pairs a command's argument rules with the handler that runs once they hold. Handlers
// read some required arguments with at(), which throws if they are absent, so making one optional
// here means changing its handler too. An empty rule list refuses every argument but the
// envelope's.
void AutomationServer::RegisterCommands() {
  using K = ArgKind;
  // Shared by the commands that cannot work without a target; dump lists its own because there it
  // is optional.
  const ArgRule target{"target", K::Object, true};
  commands = {
      {"hello", {{}, &AutomationServer::Hello}},
      {"step", {{{"frames", K::Integer, true}, {"dt", K::Number, false}}, &AutomationServer::StepFrames}},
      {"advance", {{{"seconds", K::Number, true}, {"realtime", K::Bool, false}}, &AutomationServer::Advance}},
      {"dump", {{{"target", K::Object, false}}, &AutomationServer::Dump}},
      {"find",
       {{{"component", K::String, false}, {"name", K::String, false}, {"tag", K::String, false}, {"shown", K::Bool, false}},
        &AutomationServer::Find}},
      {"get", {{target, {"field", K::String, true}}, &AutomationServer::Get}},
      {"set", {{target, {"field", K::String, true}, {"value", K::Any, true}}, &AutomationServer::Set}},
      {"call", {{target, {"op", K::String, true}, {"args", K::Array, true}}, &AutomationServer::Call}},
      {"click", {{target}, &AutomationServer::Click}},
      {"text", {{target}, &AutomationServer::Text}},
      {"input", {{target, {"text", K::String, true}}, &AutomationServer::Input}},
      {"touch",
       {{{"phase", K::String, true}, {"x", K::Number, true}, {"y", K::Number, true}, {"finger", K::Integer, false}},
        &AutomationServer::Touch}},
      {"drag",
       {{{"from", K::Array, true}, {"to", K::Array, true}, {"frames", K::Integer, true}}, &AutomationServer::Drag}},
      {"key", {{{"key", K::String, true}, {"action", K::String, true}}, &AutomationServer::Key}},
      {"wait_for",
       {{target,
         {"shown", K::Bool, false},
         {"exists", K::Bool, false},
         {"field", K::String, false},
         {"equals", K::Any, false},
         {"timeout", K::Number, true}},
        &AutomationServer::WaitFor}},
      {"prefs",
       {{{"op", K::String, true},
         {"key", K::String, false},
         {"value", K::Any, false},
         {"type", K::String, false},
         {"flush", K::Bool, false}},
        &AutomationServer::Prefs}},
      {"events", {{}, &AutomationServer::Events}},
      {"stats", {{}, &AutomationServer::Stats}},
      {"log", {{}, &AutomationServer::Log}},
      {"sounds", {{}, &AutomationServer::Sounds}},
      {"vibrations", {{}, &AutomationServer::Vibrations}},
      {"ads",
       {{{"position", K::Any, false}, {"outcome", K::String, false}, {"delay", K::Number, false}, {"gate", K::Integer, false}},
        &AutomationServer::Ads}},
      {"ad_state", {{}, &AutomationServer::AdState}},
      {"shell_state", {{}, &AutomationServer::ShellState}},
      {"platform", {{{"answers", K::Object, true}}, &AutomationServer::PlatformAnswers}},
      {"restart", {{{"kill", K::Bool, false}}, &AutomationServer::Restart}},
      {"screenshot", {{{"path", K::String, true}}, &AutomationServer::Screenshot}},
      {"quit", {{}, &AutomationServer::Quit}},
  };
}

// ---------------------------------------------------------------- session

void AutomationServer::Run(std::istream& in, std::ostream& out) {
  std::string line;
  // The flag is tested before getline, so after quit the loop ends without waiting for another
  // line.
  while (!quitRequested && std::getline(in, line)) {
    if (IsBlank(line)) continue;
    out << HandleLine(line) << '\n';
    out.flush();
    if (!out) break;  // nobody reads the replies any more
    // Asked only after the reply is out, so the command that made the game quit is still answered.
    // A failed restart can leave no engine to ask about.
    if (engine && probes.gameQuit && probes.gameQuit(*engine)) break;
  }
  Shutdown();
}

std::string AutomationServer::HandleLine(const std::string& line) {
  // A JSON text on the wire carries no byte-order mark; one there is a sign
  // the script writes something other than what it means.
  if (line.starts_with("\xEF\xBB\xBF")) {
    return Reply(nullptr, CommandResult::BadRequest("the line starts with a byte-order mark"));
  }
  Json request = Json::parse(line, nullptr, false);
  if (request.is_discarded()) return Reply(nullptr, CommandResult::BadRequest("the line is not valid JSON"));
  // The id is picked out before the remaining checks so that their refusals can carry it. Only a
  // number is copied, so a deeply nested id is not copied before the depth is known.
  auto id = request.is_object() ? request.find("id") : request.end();
  Json replyId = id != request.end() && id->is_number() ? *id : Json(nullptr);
  // Must come before the request is described or handed to a command. 128 levels pass, 129 do not.
  if (NestingDepth(line) > kMaxNesting) {
    return Reply(replyId, CommandResult::BadRequest("the request is nested more than 128 levels deep"));
  }
  if (!request.is_object()) {
    return Reply(nullptr, CommandResult::BadRequest("a request is a JSON object, got " + DescribeJson(request)));
  }
  if (replyId.is_null()) return Reply(nullptr, CommandResult::BadRequest("a request needs a numeric \"id\""));
  auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string()) {
    return Reply(replyId, CommandResult::BadRequest("a request needs a string \"cmd\""));
  }
  return Reply(replyId, Dispatch(request));
}

CommandResult AutomationServer::Dispatch(const Json& request) {
  std::string name = request.at("cmd").get<std::string>();
  auto command = commands.find(name);
  if (command == commands.end()) return CommandResult::BadRequest("unknown command \"" + name + "\"");
  if (auto error = command->second.args.Check(request, name); !error.empty()) return CommandResult::BadRequest(error);
  // Tested after the arguments, so a malformed request is reported as such even without a game.
  // From here on handlers may use the engine unchecked.
  if (!engine) return CommandResult::Error(ErrorCode::Failed, "the game is not running");
  return (this->*command->second.run)(request);
}

// Dumping without indentation keeps the reply on one line, as line breaks inside strings are
// escaped. Id 7 with the result 3 gives {"id":7,"ok":true,"result":3}; a refusal carries "error"
// with a code and a message in place of "result".
std::string AutomationServer::Reply(const Json& id, const CommandResult& result) {
  // Written by hand so "id" leads, as scripts reading the stream expect.
  std::string line = "{\"id\":" + Serialize(id) + ",\"ok\":" + (result.ok ? "true" : "false");
  if (result.ok) return line + ",\"result\":" + Serialize(result.value) + "}";
  Json error{{"code", ErrorCodeName(result.code)}, {"message", result.message}};
  return line + ",\"error\":" + Serialize(error) + "}";
}

void AutomationServer::StartEngine() {
  engine = startGame();
  if (engine && probes.engineStarted) probes.engineStarted(*engine);
}

// Keeps a fixed order: the probes are told while the engine is still alive, then it is killed or
// shut down and released, and only then is process-wide state reset, so that nothing the engine
// does on its way out comes after the reset. Without an engine it does nothing, so calling it
// twice does no harm.
void AutomationServer::StopEngine(bool kill) {
  if (!engine) return;
  if (probes.engineStopping) probes.engineStopping(*engine);
  if (kill) {
    engine->Kill();
  } else {
    engine->Shutdown();
  }
  engine.reset();
  if (resetProcessState) resetProcessState();
}

void AutomationServer::Shutdown() { StopEngine(false); }

// Tells a missing probe from an empty list: the first is an unsupported error, the second a normal
// result.
CommandResult AutomationServer::Drain(const std::function<Json()>& take, const std::string& missing) {
  if (!take) return CommandResult::Error(ErrorCode::Unsupported, missing);
  return CommandResult::Ok(take());
}

CommandResult AutomationServer::ResolveTarget(const Json& request, Target& out) const {
  return TargetResolver(*engine).Resolve(request.at("target"), out);
}

// ---------------------------------------------------------------- commands

CommandResult AutomationServer::Hello(const Json&) {
  std::string backend = engine ? std::string(engine->GetBackend().Name()) : options.backend;
  return CommandResult::Ok(Json{{"protocol", kProtocolVersion}, {"backend", backend}, {"seed", options.seed}});
}

CommandResult AutomationServer::StepFrames(const Json& request) {
  int frames = IntArg(request, "frames", 0);
  double dt = NumberArg(request, "dt", ClockControl::kFrameTime);
  // The limits are written out again in the messages, so a changed constant needs a changed text.
  // Zero frames are allowed.
  if (frames < 0 || frames > ClockControl::kMaxFrames) return CommandResult::BadRequest("frames must be from 0 to 1000000");
  if (dt < 0 || dt > ClockControl::kMaxDt) return CommandResult::BadRequest("dt must be from 0 to 60 seconds");
  ClockControl clock(*engine);
  clock.Step(frames, static_cast<float>(dt));
  return CommandResult::Ok(clock.Clock());
}

CommandResult AutomationServer::Advance(const Json& request) {
  double seconds = NumberArg(request, "seconds", 0);
  if (seconds < 0 || seconds > ClockControl::kMaxSeconds) return CommandResult::BadRequest("seconds must be from 0 to 3600");
  return ClockControl(*engine).Advance(seconds, BoolArg(request, "realtime", false));
}

CommandResult AutomationServer::Dump(const Json& request) {
  if (!request.contains("target")) return CommandResult::Ok(SceneQueries(*engine).DumpRoots());
  Target target;
  if (auto resolved = ResolveTarget(request, target); !resolved.ok) return resolved;
  // A target can resolve to something that is no scene object, and then object is null.
  if (target.object == nullptr) return CommandResult::BadRequest("dump needs a scene object, not " + target.Describe());
  return CommandResult::Ok(SceneQueries::Dump(*target.object));
}

CommandResult AutomationServer::Find(const Json& request) {
  // "shown" only narrows a search, so it is not enough by itself.
  if (!request.contains("component") && !request.contains("name") && !request.contains("tag")) {
    return CommandResult::BadRequest("find needs \"component\", \"name\" or \"tag\"");
  }
  FindCriteria criteria;
  criteria.shownOnly = BoolArg(request, "shown", false);
  if (request.contains("tag")) criteria.tag = StringArg(request, "tag");
  if (request.contains("component")) {
    criteria.component = engine->Types().Find(StringArg(request, "component"));
    // A name can be known to the registry without being a component class, so finding it is not
    // enough.
    if (criteria.component == nullptr || !criteria.component->isComponent) {
      return CommandResult::BadRequest("no component class named \"" + StringArg(request, "component") + "\" is registered");
    }
  }
  if (request.contains("name")) {
    std::string error;
    criteria.name = NamePattern::Compile(StringArg(request, "name"), error);
    if (!criteria.name) return CommandResult::BadRequest(error);
  }
  return CommandResult::Ok(SceneQueries(*engine).Find(criteria));
}

CommandResult AutomationServer::Get(const Json& request) {
  Target target;
  if (auto resolved = ResolveTarget(request, target); !resolved.ok) return resolved;
  return members.Get(target, StringArg(request, "field"));
}

CommandResult AutomationServer::Set(const Json& request) {
  Target target;
  if (auto resolved = ResolveTarget(request, target); !resolved.ok) return resolved;
  return members.Set(target, StringArg(request, "field"), request.at("value"));
}

CommandResult AutomationServer::Call(const Json& request) {
  Target target;
  if (auto resolved = ResolveTarget(request, target); !resolved.ok) return resolved;
  // Read before the call, because UnlessUnsaved compares it with the count afterwards to see
  // whether the call changed any preference.
  const std::uint64_t changesBefore = engine->Prefs().ChangeCount();
  return UnlessUnsaved(changesBefore, members.Call(target, StringArg(request, "op"), request.at("args")));
}

CommandResult AutomationServer::Click(const Json& request) {
  Target target;
  if (auto resolved = ResolveTarget(request, target); !resolved.ok) return resolved;
  const std::uint64_t changesBefore = engine->Prefs().ChangeCount();
  return UnlessUnsaved(changesBefore, WidgetActions(*engine, members).Click(target));
}

// A wallet change or a purchase holds for the session when the disk refuses
// it; a script must learn that it was not saved, as the player does.
CommandResult AutomationServer::UnlessUnsaved(std::uint64_t changesBefore, CommandResult result) const {
  const PreferenceStore& store = engine->Prefs();
  // The result stands if the command failed on its own, changed no preference, or left nothing
  // that cannot be saved. With the count at 5 before and 6 after, a store that cannot save and
  // still holds unsaved changes turns success into failure; at 5 and 5 the success stays.
  if (!result.ok || store.ChangeCount() == changesBefore || !store.CannotSave() || !store.HasUnsavedChanges()) {
    return result;
  }
  return CommandResult::Error(ErrorCode::Failed, "done in memory but not saved: the preference store cannot save");
}

CommandResult AutomationServer::Text(const Json& request) {
  Target target;
  if (auto resolved = ResolveTarget(request, target); !resolved.ok) return resolved;
  return WidgetActions(*engine, members).Text(target);
}

CommandResult AutomationServer::Input(const Json& request) {
  Target target;
  if (auto resolved = ResolveTarget(request, target); !resolved.ok) return resolved;
  return WidgetActions(*engine, members).Input(target, StringArg(request, "text"));
}

CommandResult AutomationServer::Touch(const Json& request) {
  TouchRequest touch;
  // The request is checked before the probe, so a malformed touch is a bad request even in a game
  // without touch input. Key and Ads keep the same order.
  if (auto error = ProbeRequests::ReadTouch(request, touch); !error.empty()) return CommandResult::BadRequest(error);
  if (!probes.touch) return CommandResult::Error(ErrorCode::Unsupported, "this game wires no touch input");
  // Unlike Drag, this steps no frame itself; the script has to step the game for the touch to be
  // seen.
  return Checked(probes.touch(touch));
}

// Began is seen by one frame, the moves by the next `frames` frames (the
// last one reaching `to`), and ended by one more.
CommandResult AutomationServer::Drag(const Json& request) {
  TouchRequest from{TouchPhase::Began, 0, 0, 0};
  TouchRequest to{TouchPhase::Ended, 0, 0, 0};
  if (auto error = ProbeRequests::ReadPoint(request, "from", from.x, from.y); !error.empty()) {
    return CommandResult::BadRequest(error);
  }
  if (auto error = ProbeRequests::ReadPoint(request, "to", to.x, to.y); !error.empty()) {
    return CommandResult::BadRequest(error);
  }
  int frames = IntArg(request, "frames", 0);
  // At least one move is required, since the loop below divides by frames.
  if (frames < 1 || frames > kMaxDragFrames) return CommandResult::BadRequest("frames must be from 1 to 3600");
  if (!probes.touch) return CommandResult::Error(ErrorCode::Unsupported, "this game wires no touch input");
  // Delivers one touch and runs one frame, so that each touch is seen on its own; a refused touch
  // runs no frame. A full drag with frames 3 steps the engine 5 times.
  auto send = [&](const TouchRequest& touch) {
    std::string error = probes.touch(touch);
    if (error.empty()) engine->Step(ClockControl::kFrameTime);
    return error;
  };
  // When the first touch is refused no frame has run, so it is a bad request; a refusal among the
  // moves leaves a drag half done and is a failure.
  if (auto error = send(from); !error.empty()) return CommandResult::BadRequest(error);
  for (int i = 1; i <= frames; ++i) {
    // Counting from 1 makes the first move leave the start and gives the last one t = 1. From x 0
    // to 100 in 4 frames the moves are at 25, 50, 75 and 100.
    float t = static_cast<float>(i) / static_cast<float>(frames);
    TouchRequest moved{TouchPhase::Moved, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0};
    if (auto error = send(moved); !error.empty()) return CommandResult::Error(ErrorCode::Failed, error);
  }
  return Checked(send(to));
}

CommandResult AutomationServer::Key(const Json& request) {
  KeyRequest key;
  if (auto error = ProbeRequests::ReadKey(request, key); !error.empty()) return CommandResult::BadRequest(error);
  if (!probes.key) return CommandResult::Error(ErrorCode::Unsupported, "this game wires no key input");
  return Checked(probes.key(key));
}

CommandResult AutomationServer::WaitFor(const Json& request) {
  double timeout = NumberArg(request, "timeout", 0);
  if (timeout < 0 || timeout > ClockControl::kMaxSeconds) return CommandResult::BadRequest("timeout must be from 0 to 3600");
  TargetResolver resolver(*engine);
  WaitCondition condition;
  if (auto parsed = condition.Parse(request, resolver, members); !parsed.ok) return parsed;
  // The lambda holds resolver and condition by reference, so it must not be kept beyond this call.
  // The condition is parsed first, so a malformed one is refused before any waiting starts.
  return ClockControl(*engine).WaitFor(timeout, [&] { return condition.Check(resolver, members); });
}

CommandResult AutomationServer::Prefs(const Json& request) { return PrefsCommand(engine->Prefs()).Run(request); }

CommandResult AutomationServer::Events(const Json&) {
  return Drain(probes.takeEvents, "this game wires no event bus observer");
}

CommandResult AutomationServer::Stats(const Json&) {
  return Drain(probes.takeStats, "this game wires no statistics service");
}

CommandResult AutomationServer::Log(const Json&) {
  Json lines = Json::array();
  // The qualified name is needed because the member function Log hides the logger's name here. The
  // lines come from the platform's own log, so no probe is involved.
  for (const LogLine& line : Platform::Log::TakeLines()) {
    lines.push_back({{"level", LogLevelName(line.level)}, {"text", line.text}});
  }
  return CommandResult::Ok(std::move(lines));
}

CommandResult AutomationServer::Sounds(const Json&) { return Drain(probes.takeSounds, "this game wires no audio"); }

CommandResult AutomationServer::Vibrations(const Json&) {
  return Drain(probes.takeVibrations, "this game wires no vibration");
}

CommandResult AutomationServer::Ads(const Json& request) {
  AdScript script;
  if (auto error = ProbeRequests::ReadAdScript(request, script); !error.empty()) return CommandResult::BadRequest(error);
  if (!probes.scriptAds) return CommandResult::Error(ErrorCode::Unsupported, "this game wires no ad service");
  return Checked(probes.scriptAds(script));
}

CommandResult AutomationServer::AdState(const Json&) {
  return Drain(probes.takeAdState, "this game wires no ad service");
}

CommandResult AutomationServer::ShellState(const Json&) {
  return Drain(probes.takeShellRequests, "the publisher shell's services are not built yet");
}

CommandResult AutomationServer::PlatformAnswers(const Json& request) {
  const Json& answers = request.at("answers");
  // The provider checks names and kinds: it is the one that knows them.
  if (!probes.setPlatformAnswers) {
    return CommandResult::Error(ErrorCode::Unsupported, "this game wires no publisher platform answers");
  }
  return Checked(probes.setPlatformAnswers(answers));
}

CommandResult AutomationServer::Restart(const Json& request) {
  // The old game must be gone before the new one starts, since StopEngine also resets process-wide
  // state that the new game would otherwise lose. Without "kill" the engine is shut down in order.
  StopEngine(BoolArg(request, "kill", false));
  StartEngine();
  if (!engine) return CommandResult::Error(ErrorCode::Failed, "the game did not start again");
  return CommandResult::Ok();
}

CommandResult AutomationServer::Screenshot(const Json& request) {
  if (!engine) return CommandResult::Error(ErrorCode::Failed, "the game is not running");
  Backend& backend = engine->GetBackend();
  std::string error;
  // A backend that draws no frames has nothing to capture.
  if (!backend.WantsFrames()) {
    // Called only to have the backend fill in error; whatever it returns, the reply is
    // unsupported.
    backend.Screenshot(request.at("path").get<std::string>(), error);
    return CommandResult::Error(ErrorCode::Unsupported, error);
  }
  if (!backend.Screenshot(request.at("path").get<std::string>(), error)) {
    return CommandResult::Error(ErrorCode::Failed, error);
  }
  return CommandResult::Ok();
}

CommandResult AutomationServer::Quit(const Json&) {
  // Only sets a flag, so this reply is still written; Run then leaves its loop and shuts the
  // engine down.
  quitRequested = true;
  return CommandResult::Ok();
}

}  // namespace Platform::Automation
