/*
 * Feeds a recording's requests one by one to a headless automation server in this process and
 * answers with text: empty on agreement, else the first problem met. The header is checked first,
 * so a missing seed or a different content digest ends the call before a game is started. Requests
 * then run in order until one fails, and after a full run the session's events and prefs are
 * compared with the recorded ones. The server sits in an inner block, so it is shut down and
 * destroyed before the temporary data folder is removed.
 */
#include "app/ReplayPlayer.h"

#include <random>
#include <unistd.h>

#include "app/AutomationWiring.h"
#include "app/GameApp.h"
#include "platform/automation/AutomationServer.h"

namespace GlamDash {

namespace {

// The constructor only picks a name, from the process id and a random number so that parallel runs
// stay apart; it creates nothing on disk. The destructor uses the error_code overload because an
// exception must not leave it.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::random_device device;
    path = std::filesystem::temp_directory_path() /
           ("glamdash-replay-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// Invalid UTF-8 is replaced when dumping, since the default handler would throw while an error
// message is being built.
std::string Shorten(const Platform::Json& value) {
  std::string text = value.dump(-1, ' ', false, Platform::Json::error_handler_t::replace);
  return text.size() > 300 ? text.substr(0, 300) + "…" : text;
}

// The first place two values part, as a path into them.
std::string FirstDifference(const Platform::Json& want, const Platform::Json& got, const std::string& at) {
  // Past this check both sides have the same type, so the branches below may treat them alike.
  if (want.type() != got.type()) return at + ": recorded " + Shorten(want) + ", replayed " + Shorten(got);
  if (want.is_array()) {
    // Elements are compared before lengths: for [1,2,3] against [1,9] the answer is the value at
    // [1], not the count.
    for (std::size_t i = 0; i < want.size() && i < got.size(); ++i) {
      if (want[i] != got[i]) return FirstDifference(want[i], got[i], at + "[" + std::to_string(i) + "]");
    }
    if (want.size() != got.size()) {
      return at + ": recorded " + std::to_string(want.size()) + " entries, replayed " + std::to_string(got.size());
    }
    return {};
  }
  if (want.is_object()) {
    for (const auto& [key, value] : want.items()) {
      // This test must come before got[key], because a const object may not be indexed with a key
      // it lacks.
      if (!got.contains(key)) return at + "." + key + ": recorded, missing from the replay";
      if (value != got[key]) return FirstDifference(value, got[key], at + "." + key);
    }
    for (const auto& [key, value] : got.items()) {
      if (!want.contains(key)) return at + "." + key + ": in the replay only, " + Shorten(value);
    }
    return {};
  }
  if (want != got) return at + ": recorded " + Shorten(want) + ", replayed " + Shorten(got);
  return {};
}

}  // namespace

std::string ReplayRecording(const ReplayRecorder::Recording& recording) {
  if (!recording.header.is_object() || !recording.header.contains("seed")) return "the recording names no seed";
  // A header without a content entry is played without this check.
  if (recording.header.contains("content") &&
      recording.header["content"] != ReplayRecorder::ContentVersion()) {
    return "recorded on content " + recording.header["content"].get<std::string>() + ", this game has " +
           ReplayRecorder::ContentVersion() + ": the levels differ";
  }
  auto seed = recording.header["seed"].get<std::uint64_t>();
  TempFolder data;
  GameOptions options;
  options.dataDir = data.path;
  options.seed = seed;
  options.deterministic = true;
  options.publisherAnswers = Platform::PublisherAnswers::Load(options.dataDir);
  std::string failure;
  {
    AutomationWiring wiring(options.publisherAnswers);
    Platform::Automation::AutomationServer server({seed, "headless"}, [options] { return StartGame(options); },
                                                  ResetProcessState, wiring.Probes());
    int id = 0;
    for (const Platform::Json& request : recording.requests) {
      Platform::Json sent = request;
      // The copy is numbered 1, 2, 3 and so on, replacing a recorded id, so a failure message
      // gives the request's place in the recording.
      sent["id"] = ++id;
      // Parsing without exceptions turns a malformed reply into a discarded value, which is not an
      // object and so counts as a failed request.
      Platform::Json reply = Platform::Json::parse(server.HandleLine(sent.dump()), nullptr, false);
      if (!reply.is_object() || reply.value("ok", false) != true) {
        failure = "request " + std::to_string(id) + " " + Shorten(request) + " failed: " + Shorten(reply);
        break;
      }
    }
    // A recording without expectations passes once its requests have succeeded. The two queries
    // use negative ids to stay apart from the counted ones.
    if (failure.empty() && !recording.expect.is_null()) {
      Platform::Json events = Platform::Json::parse(server.HandleLine(R"({"id":-1,"cmd":"events"})"), nullptr, false);
      Platform::Json prefs =
          Platform::Json::parse(server.HandleLine(R"({"id":-2,"cmd":"prefs","op":"all"})"), nullptr, false);
      // A reply without a result becomes null here, and then shows up as a difference in the
      // comparison.
      Platform::Json got{{"events", events.value("result", Platform::Json())},
                         {"prefs", prefs.value("result", Platform::Json())}};
      failure = FirstDifference(recording.expect, got, "expect");
    }
    server.Shutdown();
  }
  return failure;
}

}  // namespace GlamDash
