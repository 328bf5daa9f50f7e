/*
 * Drives a headless game through AutomationSession and checks the JSON reply to each request.
 * Small helpers build targets and requests. Result yields the answer of an accepted request,
 * ErrorCode the code of a refused one, and SendLine the raw reply text. Tests that touch game
 * objects first wait for the game scene, because a session starts in the loading scene. Reading
 * events or log lines also empties them, so a test drains them before the action it wants to
 * observe. Saved prefs live in the fixture's folder and carry over between sessions there, and
 * every session must end with status 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "automation/AutomationSession.h"
#include "platform/storage/DataFolderLock.h"

namespace {

// Targets are one-member objects: the outer braces make the object and the inner pair is its only
// member.
Json Path(const std::string& path) { return {{"path", path}}; }
Json SceneClass() { return {{"static", "Scene"}}; }
Json Bus() { return {{"static", "GlamDash.BusSystem"}}; }
Json Manager() { return {{"component", "GlamDash.GameManager"}}; }

// Reads one field of a target; an empty reference or a missing value comes back as JSON null,
// which tests compare with Json().
Json Get(AutomationSession& session, const Json& target, const std::string& field) {
  return session.Result({{"cmd", "get"}, {"target", target}, {"field", field}});
}

// A successful write answers null. The check is an EXPECT, so a failed write is reported with its
// field name and the test goes on to its later checks.
void Set(AutomationSession& session, const Json& target, const std::string& field, const Json& value) {
  EXPECT_EQ(session.Result({{"cmd", "set"}, {"target", target}, {"field", field}, {"value", value}}), Json())
      << field;
}

// Arguments travel as an array even when there are none, since a call without "args" is a bad
// request.
Json Call(AutomationSession& session, const Json& target, const std::string& op, const Json& args) {
  return session.Result({{"cmd", "call"}, {"target", target}, {"op", op}, {"args", args}});
}

// Stepping zero frames reads the clock without moving it, so this can stand between any two
// checks. The answer holds frame, time, unscaledTime and timeScale.
Json Clock(AutomationSession& session) { return session.Result({{"cmd", "step"}, {"frames", 0}}); }

// Answers an object with the stored type and value, or null when the key does not exist.
Json Pref(AutomationSession& session, const std::string& key) {
  return session.Result({{"cmd", "prefs"}, {"op", "get"}, {"key", key}});
}

// With flush false the value stays in memory: an orderly restart, quit or end of input still
// writes it, but a kill loses it. The restart tests depend on that difference.
void SetPref(AutomationSession& session, const std::string& key, int value, bool flush) {
  session.Result({{"cmd", "prefs"}, {"op", "set"}, {"key", key}, {"type", "int"}, {"value", value}, {"flush", flush}});
}

// The form in which Pref answers an int entry, for comparing type and value at once.
Json IntPref(int value) { return {{"type", "int"}, {"value", value}}; }

// Vectors and rotations come back through floats.
void ExpectNear(const Json& actual, const Json& expected, const std::string& what) {
  // The size must match before the loop indexes both arrays. ASSERT leaves only this helper, so
  // the calling test carries on after a mismatch.
  ASSERT_EQ(actual.size(), expected.size()) << what << ": " << actual.dump();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].get<double>(), expected[i].get<double>(), 1e-4) << what << ": " << actual.dump();
  }
}

// Replaces from left to right. The searched text must not be empty, because an empty string is
// found at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text. Otherwise replacing "a" by "aa" would find its
  // own output again and never finish.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// GoogleTest builds a new fixture object for each test, so no test sees the prefs another one
// saved.
class AutomationProtocol : public ::testing::Test {
 protected:
  // A folder below the temporary one, so a test can delete it whole and start afresh at the same
  // path while its parent stays.
  std::filesystem::path DataDir() const { return folder.Path() / "data"; }

  TempFolder folder;
};

// Compares the whole answer, so an added or missing member fails as well as a wrong value; the
// seed must be the one given on the command line.
TEST_F(AutomationProtocol, HelloNamesProtocolBackendAndSeed) {
  AutomationSession session(DataDir(), {"--seed", "1234"});
  EXPECT_EQ(session.Result({{"cmd", "hello"}}), (Json{{"protocol", 1}, {"backend", "headless"}, {"seed", 1234}}));
  EXPECT_EQ(session.Quit(), 0);
}

// Takes a dump of the scene first, sends each broken request, and at the end compares scene,
// clock, prefs and events with the untouched state. A request that is refused only after doing
// part of its work fails there.
TEST_F(AutomationProtocol, MalformedRequestsAreBadRequestsAndChangeNothing) {
  AutomationSession session(DataDir());
  Json before = session.Result({{"cmd", "dump"}});
  ASSERT_FALSE(before.empty());
  // The root's name is read from the running scene, so the requests below hit an existing object
  // and fail for their one intended mistake, not for a wrong path.
  const std::string root = before[0]["name"];
  struct Case {
    std::string line;
    Json id;
  };
  // Two hundred nested arrays make valid JSON that is far too deep for a name. The reply must
  // still carry the request's id.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // Each case pairs a line with the id its reply must carry: 7 if the line is an object with an
  // integer id, null if it is not JSON, not an object, or has a missing or text id. A leading byte
  // order mark counts as not JSON. The large numbers sit just past a type's range:
  // 9223372036854775808 is one more than the largest signed 64-bit integer, 18446744073709551615
  // is the largest unsigned one, and 1e39 exceeds the largest float, about 3.4e38.
  const std::vector<Case> cases = {
      {"not json", nullptr},
      {R"({"id": 7, "cmd": "set", "target": {"path": "$ROOT"}, "field": "name", "value": )" + deep + "}", 7},
      {"[1, 2]", nullptr},
      {"\"hello\"", nullptr},
      {R"({"cmd": "hello"})", nullptr},
      {R"({"id": "7", "cmd": "hello"})", nullptr},
      {R"({"id": 7})", 7},
      {R"({"id": 7, "cmd": 5})", 7},
      {R"({"id": 7, "cmd": "jump"})", 7},
      {R"({"id": 7, "cmd": "hello", "verbose": true})", 7},
      {R"({"id": 7, "cmd": "step", "frame": 3})", 7},
      {R"({"id": 7, "cmd": "step"})", 7},
      {R"({"id": 7, "cmd": "step", "frames": "3"})", 7},
      {R"({"id": 7, "cmd": "step", "frames": -1})", 7},
      {R"({"id": 7, "cmd": "step", "frames": 1, "dt": -0.5})", 7},
      {R"({"id": 7, "cmd": "advance", "seconds": 1, "realtime": "yes"})", 7},
      {R"({"id": 7, "cmd": "get", "target": {"pth": "$ROOT"}, "field": "name"})", 7},
      {R"({"id": 7, "cmd": "get", "target": "$ROOT", "field": "name"})", 7},
      {R"({"id": 7, "cmd": "get", "target": {"component": "GlamDash.NoSuchManager"}, "field": "x"})", 7},
      {R"({"id": 7, "cmd": "get", "target": {"static": "Scene", "path": "$ROOT"}, "field": "timeScale"})", 7},
      {R"({"id": 7, "cmd": "get", "target": {"path": "$ROOT", "index": 1}, "field": "name"})", 7},
      {R"({"id": 7, "cmd": "get", "target": {"path": "$ROOT"}, "field": "colour"})", 7},
      {R"({"id": 7, "cmd": "get", "target": {"static": "Scene"}, "field": "gravity"})", 7},
      {R"({"id": 7, "cmd": "set", "target": {"path": "$ROOT"}, "field": "activeInHierarchy", "value": false})", 7},
      {R"({"id": 7, "cmd": "set", "target": {"path": "$ROOT"}, "field": "localPosition", "value": [1, 2]})", 7},
      {R"({"id": 7, "cmd": "set", "target": {"path": "$ROOT"}, "field": "name"})", 7},
      {R"({"id": 7, "cmd": "set", "target": {"static": "Scene"}, "field": "timeScale", "value": -1})", 7},
      {R"({"id": 7, "cmd": "call", "target": {"static": "GlamDash.BusSystem"}, "op": "CallLevelDone", "args": ["yes"]})", 7},
      {R"({"id": 7, "cmd": "call", "target": {"static": "GlamDash.BusSystem"}, "op": "CallLevelDone", "args": []})", 7},
      {R"({"id": 7, "cmd": "call", "target": {"static": "GlamDash.BusSystem"}, "op": "CallLevelWon", "args": []})", 7},
      {R"({"id": 7, "cmd": "call", "target": {"static": "GlamDash.BusSystem"}, "op": "CallRestoreAds"})", 7},
      {R"({"id": 7, "cmd": "find", "name": "(unclosed"})", 7},
      {R"({"id": 7, "cmd": "find"})", 7},
      {R"({"id": 7, "cmd": "find", "component": "Sprocket"})", 7},
      {R"({"id": 7, "cmd": "prefs", "op": "get"})", 7},
      {R"({"id": 7, "cmd": "prefs", "op": "list"})", 7},
      {R"({"id": 7, "cmd": "prefs", "op": "all", "key": "CurrentLevel"})", 7},
      {R"({"id": 7, "cmd": "prefs", "op": "set", "key": "k", "value": "x", "type": "int"})", 7},
      {R"({"id": 7, "cmd": "prefs", "op": "set", "key": "k", "value": 1, "type": "long"})", 7},
      {R"({"id": 7, "cmd": "prefs", "op": "set", "key": "", "value": 1, "type": "int"})", 7},
      {R"({"id": 7, "cmd": "wait_for", "target": {"path": "$ROOT"}, "timeout": 1})", 7},
      {R"({"id": 7, "cmd": "wait_for", "target": {"path": "$ROOT"}, "shown": true})", 7},
      {R"({"id": 7, "cmd": "wait_for", "target": {"path": "$ROOT"}, "field": "colour", "equals": 1, "timeout": 1})", 7},
      {R"({"id": 7, "cmd": "touch", "phase": "pressed", "x": 1, "y": 2})", 7},
      {R"({"id": 7, "cmd": "drag", "from": [0, 0], "to": [1], "frames": 3})", 7},
      {R"({"id": 7, "cmd": "key", "key": "Escape", "action": "press"})", 7},
      {R"({"id": 7, "cmd": "ads", "position": "Shop", "outcome": "maybe"})", 7},
      {R"({"id": 7, "cmd": "ads", "gate": 3, "outcome": "ready"})", 7},
      {R"({"id": 7, "cmd": "platform", "answers": {"IsOppo": "yes"}})", 7},
      {R"({"id": 7, "cmd": "platform", "answers": {"IsOpo": true}})", 7},
      {R"({"id": 7, "cmd": "restart", "kill": 1})", 7},
      {"\xEF\xBB\xBF" R"({"id": 7, "cmd": "hello"})", nullptr},
      {R"({"id": 7, "cmd": "set", "target": {"path": "$ROOT"}, "field": "layer", "value": 18446744073709551615})", 7},
      {R"({"id": 7, "cmd": "set", "target": {"path": "$ROOT"}, "field": "layer", "value": 9223372036854775808})", 7},
      {R"({"id": 7, "cmd": "set", "target": {"path": "$ROOT"}, "field": "localScale", "value": [1e39, 1, 1]})", 7},
      {R"({"id": 7, "cmd": "prefs", "op": "set", "key": "k", "value": 18446744073709551615, "type": "int"})", 7},
      {R"({"id": 7, "cmd": "prefs", "op": "set", "key": "k", "value": 1e39, "type": "float"})", 7},
      {R"({"id": 7, "cmd": "touch", "phase": "began", "x": 1e39, "y": 2})", 7},
      {R"({"id": 7, "cmd": "find", "name": ")" + std::string(20000, '(') + "a" + std::string(20000, ')') + R"("})", 7},
      {R"({"id": 7, "cmd": "find", "name": ")" + std::string(100000, 'a') + R"("})", 7},
      {R"({"id": 7, "cmd": "find", "name": "(a)\\1"})", 7},
  };
  for (const Case& each : cases) {
    // The placeholder is filled in here because the root's name is known only at run time; lines
    // without it pass through unchanged.
    std::string line = ReplaceAll(each.line, "$ROOT", root);
    // Parsing with exceptions off turns an unreadable reply into a discarded value, which the next
    // check reports together with the request that caused it.
    Json reply = Json::parse(session.SendLine(line), nullptr, false);
    ASSERT_TRUE(reply.is_object()) << line;
    EXPECT_EQ(reply["id"], each.id) << line;
    EXPECT_EQ(reply["ok"], false) << line;
    EXPECT_EQ(reply["error"]["code"], "bad_request") << line << "\n -> " << reply.dump();
    // The type is tested first because get<std::string> throws on any other type.
    EXPECT_TRUE(reply["error"]["message"].is_string() && !reply["error"]["message"].get<std::string>().empty())
        << line;
  }
  // Had the rename, a scale or a layer of any refused request been applied, this dump would differ
  // from the first.
  EXPECT_EQ(session.Result({{"cmd", "dump"}}), before);
  // Still frame 0: refused step and advance requests have run nothing, and neither has a refused
  // wait.
  EXPECT_EQ(Clock(session)["frame"], 0);
  EXPECT_EQ(session.Result({{"cmd", "prefs"}, {"op", "all"}}), Json::object());
  EXPECT_EQ(session.Result({{"cmd", "events"}}), Json::array()) << "a refused call raised an event";
  EXPECT_EQ(session.Quit(), 0);
}

// std::regex recursed once per character of the name.
TEST_F(AutomationProtocol, FindMatchesAVeryLongNameWithoutCrashing) {
  // A name of 100000 characters is matched once with success and once without. The second pattern
  // needs a final "c", so the matcher must read the whole name before it can give up.
  AutomationSession session(DataDir());
  Json before = session.Result({{"cmd", "dump"}});
  ASSERT_FALSE(before.empty());
  const std::string root = before[0]["name"];
  const std::string name(100000, 'a');
  Set(session, Path(root), "name", name);
  // The pattern must cover the whole name and the star also accepts an empty one, so the single
  // hit below also shows that no other object's name is empty or made of only "a" and "b".
  const Json found = session.Result({{"cmd", "find"}, {"name", "(a|b)*"}});
  // The message is cut to 200 characters, since the found path alone has 100000.
  ASSERT_EQ(found.size(), 1u) << found.dump().substr(0, 200);
  // A root has no parent to put in front, so its path is its name.
  EXPECT_EQ(found[0]["path"], name);
  EXPECT_EQ(session.Result({{"cmd", "find"}, {"name", "(a|b)*c"}}), Json::array());
  EXPECT_EQ(session.Quit(), 0);
}

// Separates well-formed requests that find nothing from malformed ones: an unknown component type
// is a bad request, while a known type with no such object is not_found.
TEST_F(AutomationProtocol, LookupsAnswerNotFoundAmbiguousOrUnsupported) {
  AutomationSession session(DataDir());
  WaitForGameScene(session);
  Json roots = session.Result({{"cmd", "dump"}});
  // Two roots are needed, because the last part gives the second one the name of the first.
  ASSERT_GE(roots.size(), 2u);
  const std::string first = roots[0]["name"];
  const std::string second = roots[1]["name"];
  struct Case {
    Json request;
    std::string code;
  };
  // Index counts from zero, so index 1 asks for a second GameManager where there is one. The path
  // with "Slider" names an existing object that lacks that component, and the manager has no text
  // to read.
  const std::vector<Case> cases = {
      {{{"cmd", "get"}, {"target", Path("NoSuchObject")}, {"field", "name"}}, "not_found"},
      {{{"cmd", "get"}, {"target", Path(first + "/NoSuchChild")}, {"field", "name"}}, "not_found"},
      {{{"cmd", "get"}, {"target", {{"component", "GlamDash.GameManager"}, {"index", 1}}}, {"field", "currentLevel"}},
       "not_found"},
      {{{"cmd", "get"}, {"target", {{"path", first}, {"component", "Slider"}}}, {"field", "value"}}, "not_found"},
      {{{"cmd", "text"}, {"target", Manager()}}, "not_found"},
      {{{"cmd", "dump"}, {"target", Path("NoSuchObject")}}, "not_found"},
      {{{"cmd", "screenshot"}, {"path", "shot.png"}}, "unsupported"},
  };
  for (const Case& each : cases) EXPECT_EQ(session.ErrorCode(each.request), each.code) << each.request.dump();

  // Two roots with one name: the path no longer names one object.
  Set(session, Path(second), "name", first);
  // A path must lead to one object for both get and dump; neither picks the first match.
  EXPECT_EQ(session.ErrorCode({{"cmd", "get"}, {"target", Path(first)}, {"field", "tag"}}), "ambiguous");
  EXPECT_EQ(session.ErrorCode({{"cmd", "dump"}, {"target", Path(first)}}), "ambiguous");
  // find lists matches instead of choosing one, so it still answers, with both objects.
  EXPECT_EQ(session.Result({{"cmd", "find"}, {"name", first}}).size(), 2u);
  // Existence asks for at least one match, so two of them satisfy it. The timeout of 0 means it
  // must hold at once.
  EXPECT_EQ(session.Result({{"cmd", "wait_for"}, {"target", Path(first)}, {"exists", true}, {"timeout", 0}}), Json());
  EXPECT_EQ(session.Quit(), 0);
}

// Sends one request to each part that the game may or may not have wired up, and accepts success
// or "unsupported" but no other error.
TEST_F(AutomationProtocol, UnbuiltPartsAnswerUnsupportedNeverACrash) {
  AutomationSession session(DataDir());
  WaitForGameScene(session);
  // Each answers, or is unsupported where the game wires nothing for it.
  const std::vector<Json> requests = {
      {{"cmd", "stats"}},
      {{"cmd", "sounds"}},
      {{"cmd", "vibrations"}},
      {{"cmd", "ad_state"}},
      {{"cmd", "ads"}, {"position", "Shop"}, {"outcome", "success"}, {"delay", 0.5}},
      {{"cmd", "ads"}, {"gate", 3}},
      {{"cmd", "platform"}, {"answers", {{"IsOppo", false}, {"vlogo", nullptr}}}},
      {{"cmd", "touch"}, {"phase", "began"}, {"x", 10}, {"y", 20}},
      {{"cmd", "key"}, {"key", "Back"}, {"action", "press"}},
  };
  for (const Json& request : requests) {
    Json reply = session.Send(request);
    // A part that is wired up needs no further check here; what it does is tested elsewhere or not
    // at all by this loop.
    if (reply["ok"] == true) continue;
    EXPECT_EQ(reply["error"]["code"], "unsupported") << request.dump() << " -> " << reply.dump();
  }
  // Kept out of the loop because it has two allowed errors. A click that succeeds also fails the
  // check, since its reply has neither code.
  Json click = session.Send({{"cmd", "click"}, {"target", Manager()}});
  EXPECT_TRUE(click["error"]["code"] == "unsupported" || click["error"]["code"] == "not_found") << click.dump();
  // A normal answer after all of this shows that the session is still running.
  EXPECT_EQ(session.Result({{"cmd", "hello"}})["protocol"], 1);
  EXPECT_EQ(session.Quit(), 0);
}

// Writes each field and reads it straight back, then checks the dump of the same object and what a
// rename does to its path.
TEST_F(AutomationProtocol, SceneObjectFieldsReadAndWrite) {
  AutomationSession session(DataDir());
  WaitForGameScene(session);
  const Json target = Path("LevelManager");
  struct Case {
    std::string field;
    Json value;
  };
  // Every value is read before the next write, so setting position last may overwrite the
  // localPosition checked earlier.
  const std::vector<Case> vectors = {
      {"localPosition", {1, 2, 3}}, {"localRotation", {0, 90, 0}}, {"localScale", {2, 2, 2}}, {"position", {4, 5, 6}}};
  for (const Case& each : vectors) {
    Set(session, target, each.field, each.value);
    ExpectNear(Get(session, target, each.field), each.value, each.field);
  }
  // These are no floats and compare exactly. Moving the object to sibling index 0 leaves the
  // target valid, because a path goes by name and not by place.
  const std::vector<Case> plain = {{"tag", "Player"}, {"layer", 5}, {"siblingIndex", 0}};
  for (const Case& each : plain) {
    Set(session, target, each.field, each.value);
    EXPECT_EQ(Get(session, target, each.field), each.value) << each.field;
  }
  // Null means that the object is a root.
  EXPECT_EQ(Get(session, target, "parent"), Json());
  Json dumped = session.Result({{"cmd", "dump"}, {"target", target}});
  EXPECT_EQ(dumped["name"], "LevelManager");
  EXPECT_EQ(dumped["tag"], "Player");
  EXPECT_EQ(dumped["components"], Json::array({{{"type", "GlamDash.LevelManager"}, {"enabled", true}}}));
  // Collects the member names alone, so a field added to or dropped from the dump fails here
  // whatever its value. The expected list is alphabetical, the order in which the JSON object is
  // walked.
  std::vector<std::string> keys;
  for (const auto& [key, value] : dumped.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"active", "activeInHierarchy", "children", "components", "layer",
                                            "localPosition", "localScale", "name", "path", "position", "tag"}));

  // The rename takes effect at once: the old path finds nothing and the new one finds the same
  // object, with no frame stepped between.
  Set(session, target, "name", "Levels");
  EXPECT_EQ(session.ErrorCode({{"cmd", "get"}, {"target", target}, {"field", "name"}}), "not_found");
  EXPECT_EQ(Get(session, Path("Levels"), "name"), "Levels");
  EXPECT_EQ(session.Quit(), 0);
}

// Tells an object's own active flag from its state in the tree, which also needs every parent to
// be active.
TEST_F(AutomationProtocol, ActiveHidesTheSubtreeAndShownFiltersIt) {
  AutomationSession session(DataDir());
  WaitForGameScene(session);
  const Json camera = Path("Cameras/StartCamera");
  EXPECT_EQ(Get(session, camera, "parent"), (Json{{"path", "Cameras"}, {"type", "SceneObject"}}));
  // Moves the parent by 10 along x. The camera's local position stays as it is, so its world
  // position must be the local one with 10 added to x.
  Set(session, Path("Cameras"), "localPosition", {10, 0, 0});
  Json local = Get(session, camera, "localPosition");
  ExpectNear(Get(session, camera, "position"), {local[0].get<double>() + 10, local[1], local[2]}, "position");

  // The two searches differ only in the filter: without "shown" hidden objects are listed too.
  Json allCameras = {{"cmd", "find"}, {"component", "VirtualCamera"}};
  Json shownCameras = {{"cmd", "find"}, {"component", "VirtualCamera"}, {"shown", true}};
  const size_t everyCamera = session.Result(allCameras).size();
  ASSERT_GE(everyCamera, 2u);
  Json shownBefore = session.Result(shownCameras);
  ASSERT_FALSE(shownBefore.empty());
  // Only the parent is switched off. The camera keeps its own flag as true but is no longer active
  // in the hierarchy.
  Set(session, Path("Cameras"), "active", false);
  EXPECT_EQ(Get(session, Path("Cameras"), "active"), false);
  EXPECT_EQ(Get(session, camera, "active"), true);
  EXPECT_EQ(Get(session, camera, "activeInHierarchy"), false);
  // Nothing is left, so the shop's preview camera, which is not below "Cameras", must itself be
  // hidden in this scene.
  EXPECT_EQ(session.Result(shownCameras), Json::array());
  EXPECT_EQ(session.Result(allCameras).size(), everyCamera) << "hidden ones count";
  // The filter works inside a target too: cameras exist, but none is shown, hence not_found and
  // not a bad request.
  EXPECT_EQ(session.ErrorCode({{"cmd", "get"},
                               {"target", {{"component", "VirtualCamera"}, {"shown", true}}},
                               {"field", "priority"}}),
            "not_found");
  Set(session, Path("Cameras"), "active", true);
  // Switching the parent back on restores the same list in the same order, as the children's own
  // flags were not touched.
  EXPECT_EQ(session.Result(shownCameras), shownBefore);
  // The order is part of the check: children in their parent's order, and the cameras below
  // "Cameras" before the one below "Canvas".
  EXPECT_EQ(session.Result(allCameras),
            Json::parse(R"([{"path": "Cameras/StartCamera", "type": "VirtualCamera"},
                            {"path": "Cameras/RunCamera", "type": "VirtualCamera"},
                            {"path": "Canvas/Shop/PreviewCamera", "type": "VirtualCamera"}])"));
  EXPECT_EQ(session.Result({{"cmd", "find"}, {"name", "(Start|Run)Camera"}}).size(), 2u);
  EXPECT_EQ(session.Result({{"cmd", "find"}, {"name", "Camera"}}), Json::array()) << "the regex matches whole names";
  EXPECT_EQ(session.Quit(), 0);
}

// Works on one GameManager from start to end, so later values build on earlier ones: currentLevel
// goes from 0 to 2 by a write, then to 3 by a won level.
TEST_F(AutomationProtocol, ComponentFieldsAndOperationsGoThroughTheRegistry) {
  AutomationSession session(DataDir());
  WaitForGameScene(session);
  EXPECT_EQ(Get(session, Manager(), "currentLevel"), 0);
  Set(session, Manager(), "currentLevel", 2);
  EXPECT_EQ(Get(session, Manager(), "currentLevel"), 2);
  // A text where an int belongs is refused, and the read after it must still give 2.
  EXPECT_EQ(session.ErrorCode({{"cmd", "set"}, {"target", Manager()}, {"field", "currentLevel"}, {"value", "three"}}),
            "bad_request");
  EXPECT_EQ(Get(session, Manager(), "currentLevel"), 2);
  // A field that refers to another object comes back as that object's path and type.
  EXPECT_EQ(Get(session, Manager(), "levelMan"), (Json{{"path", "LevelManager"}, {"type", "GlamDash.LevelManager"}}));
  // Path and component together pick the component on that one object; it must be the same
  // manager, hence the same 2.
  Json byPath = {{"path", "GameManager"}, {"component", "GlamDash.GameManager"}};
  EXPECT_EQ(Get(session, byPath, "currentLevel"), 2);

  Set(session, Manager(), "isTutorial", true);
  // The flag was set just before so that the call has something to change; an operation without a
  // return value answers null.
  EXPECT_EQ(Call(session, Manager(), "FinishTutorial", Json::array()), Json());
  EXPECT_EQ(Get(session, Manager(), "isTutorial"), false);
  // A won level is saved by the game itself.
  EXPECT_EQ(Call(session, Manager(), "HandleLevelDone", Json::array({true})), Json());
  // The win counts up from the 2 written above, and the pref read next shows that the saved value
  // followed.
  EXPECT_EQ(Get(session, Manager(), "currentLevel"), 3);
  EXPECT_EQ(Pref(session, "CurrentLevel"), IntPref(3));

  Set(session, Manager(), "enabled", false);
  EXPECT_EQ(Get(session, Manager(), "enabled"), false);
  // "Game" stands alone, so the loading scene must be gone by now.
  EXPECT_EQ(Get(session, SceneClass(), "loadedScenes"), Json::array({"Game"}));
  EXPECT_TRUE(Get(session, SceneClass(), "skybox").is_string());
  EXPECT_EQ(session.Quit(), 0);
}

// Reads static members, constants, scene references and coroutine fields by class name, then calls
// static operations and checks their effect on the scene.
TEST_F(AutomationProtocol, StaticTargetsGoThroughTheClassesOwnAccessors) {
  AutomationSession session(DataDir());
  const Json loader = {{"component", "LoadAsyncScene"}};
  EXPECT_EQ(Get(session, loader, "async"), Json()) << "nothing loads before the first frame";
  // Two frames are enough for the load to begin and too few for it to finish, which is the only
  // time isDone can be seen as false.
  session.Result({{"cmd", "step"}, {"frames", 2}});
  Json load = Get(session, loader, "async");
  EXPECT_EQ(load["sceneName"], "Game") << load.dump();
  EXPECT_EQ(load["isDone"], false) << load.dump();
  WaitForGameScene(session);
  session.Result({{"cmd", "step"}, {"frames", 1}});

  auto Static = [](const std::string& name) { return Json{{"static", name}}; };
  auto Ref = [](const std::string& path, const std::string& type) { return Json{{"path", path}, {"type", type}}; };
  struct Case {
    Json target;
    std::string field;
    Json value;
  };
  // The same kind of read must serve references, which give path and type, plain numbers, named
  // constants and a coroutine field, which is null while nothing runs.
  const std::vector<Case> reads = {
      {Static("GlamDash.GameManager"), "Instance", Ref("GameManager", "GlamDash.GameManager")},
      {Static("GlamDash.GameManager"), "currentLevel", 0},
      {Static("GlamDash.AdsManager"), "Instance", Ref("AdsManager", "GlamDash.AdsManager")},
      {Static("GlamDash.AudioManager"), "Inst", Ref("AudioManager", "GlamDash.AudioManager")},
      {Static("GlamDash.Const"), "HASOPENEDSHOP_PREF", "ShopOpened"},
      {Static("GlamDash.Const"), "SHOPBUNDLE3_IAP", "bundle3"},
      {Static("GlamDash.LevelManager.Arranger"), "value", 3.5},
      {{{"component", "CharacterMagnet"}}, "magnetCor", nullptr},
  };
  for (const Case& c : reads) EXPECT_EQ(Get(session, c.target, c.field), c.value) << c.target.dump() << " " << c.field;
  // The constant can be read but not written, and that is a bad request, not an unsupported one.
  EXPECT_EQ(session.ErrorCode({{"cmd", "set"}, {"target", Static("GlamDash.Const")}, {"field", "END_TAG"}, {"value", "x"}}),
            "bad_request");
  EXPECT_EQ(session.Result({{"cmd", "find"}, {"component", "GlamDash.AdsManager"}}).size(), 1u)
      << "the scene's own dispatcher, no second one";
  // Whether this coroutine still runs depends on how far the scene has come, so both of its
  // possible answers are accepted.
  EXPECT_TRUE(Get(session, {{"component", "GlamDash.CharacterInventory"}}, "transitionCor").is_null() ||
              Get(session, {{"component", "GlamDash.CharacterInventory"}}, "transitionCor") == "running");

  // Empties the list of startup events, so that the first entry read after the call was raised by
  // the call.
  session.Result({{"cmd", "events"}});
  EXPECT_EQ(Call(session, Static("GlamDash.AdsManager"), "ShowRewardedVideo", Json::array({"Shop"})), Json());
  Json rewarded = session.Result({{"cmd", "events"}});
  ASSERT_FALSE(rewarded.empty());
  EXPECT_EQ(rewarded[0], Json::parse(R"({"event": "OnRewardedShop", "args": [100]})")) << rewarded.dump();
  EXPECT_EQ(Call(session, Static("TJ"), "getStageLevel", Json::array()), 1);
  // Objects are passed as arguments by path, without the type that references carry when they are
  // read.
  Json pair = Json::array({Json{{"path", "PlayZone"}}, Json{{"path", "LevelManager"}}});
  // Index 1 is the second of the pair, counted from zero: LevelManager stays active and PlayZone
  // is switched off.
  EXPECT_EQ(Call(session, Static("GlamDash.ExtensionMethods"), "ActivateAtIndex", Json::array({pair, 1})), Json());
  EXPECT_EQ(Get(session, Path("PlayZone"), "active"), false);
  EXPECT_EQ(Get(session, Path("LevelManager"), "active"), true);
  // With true both objects become active, which shows on PlayZone because the call before had
  // hidden it.
  EXPECT_EQ(Call(session, Static("GlamDash.ExtensionMethods"), "ToggleActivateAll", Json::array({pair, true})), Json());
  EXPECT_EQ(Get(session, Path("PlayZone"), "active"), true);

  // No hint panel yet: the accessor makes one, as the game's first hint does.
  EXPECT_EQ(session.Result({{"cmd", "find"}, {"component", "HintPanel"}}), Json::array());
  EXPECT_EQ(Call(session, Static("HintPanel"), "Show", Json::array({"爱心不足"})), Json());
  EXPECT_EQ(session.Result({{"cmd", "text"}, {"target", Path("(singleton)HintPanel/Cansas/Image/Text")}}), "爱心不足");
  // Reading the instance gives the panel that Show made, and the count after it must still be one.
  EXPECT_EQ(Get(session, Static("HintPanel"), "Instance"), Ref("(singleton)HintPanel", "HintPanel"));
  EXPECT_EQ(session.Result({{"cmd", "find"}, {"component", "HintPanel"}}).size(), 1u);
  EXPECT_EQ(session.Quit(), 0);
}

// Follows one frame counter through the whole test at 60 frames a second: 60 stepped, 30 advanced
// in real time, 600 for each of two stalls and 30 at double speed, 1320 in all.
TEST_F(AutomationProtocol, ClockStandsAtTimeScaleZeroWhileRealTimeGoesOn) {
  AutomationSession session(DataDir());
  Set(session, SceneClass(), "timeScale", 0);
  Json start = Clock(session);
  Json stepped = session.Result({{"cmd", "step"}, {"frames", 60}});
  EXPECT_EQ(stepped["frame"], 60);
  EXPECT_EQ(stepped["time"], start["time"]);
  EXPECT_NEAR(stepped["unscaledTime"].get<double>(), 1.0, 1e-5);
  EXPECT_EQ(stepped["timeScale"], 0.0);

  // Half a second of real time is 30 frames, from 60 to 90. The game time does not move, because
  // each frame adds nothing to it at scale 0.
  Json real = session.Result({{"cmd", "advance"}, {"seconds", 0.5}, {"realtime", true}});
  EXPECT_EQ(real["frame"], 90);
  EXPECT_EQ(real["time"], start["time"]);
  EXPECT_NEAR(real["unscaledTime"].get<double>(), 1.5, 1e-5);

  // Game time cannot pass: both give up after a bounded stall.
  EXPECT_EQ(session.ErrorCode({{"cmd", "advance"}, {"seconds", 1}}), "timeout");
  // The request gives up after 600 frames, ten seconds of real time, instead of stepping forever;
  // those frames stay counted.
  EXPECT_EQ(Clock(session)["frame"], 90 + 600);
  EXPECT_EQ(session.ErrorCode({{"cmd", "wait_for"},
                               {"target", SceneClass()},
                               {"field", "timeScale"},
                               {"equals", 1},
                               {"timeout", 1}}),
            "timeout");
  EXPECT_EQ(Clock(session)["time"], start["time"]);

  Set(session, SceneClass(), "timeScale", 2);
  Json fast = session.Result({{"cmd", "advance"}, {"seconds", 1}});
  // The wait above added a second 600. At scale 2 one second of game time takes 30 frames, each
  // adding 2/60.
  EXPECT_EQ(fast["frame"], 90 + 1200 + 30);
  EXPECT_NEAR(fast["time"].get<double>(), 1.0, 1e-5);
  Json custom = session.Result({{"cmd", "step"}, {"frames", 2}, {"dt", 0.25}});
  // Two frames of 0.25 make 0.5 unscaled seconds, and the scale of 2 turns them into 1.0 of game
  // time.
  EXPECT_NEAR(custom["time"].get<double>() - fast["time"].get<double>(), 1.0, 1e-6);
  EXPECT_NEAR(custom["unscaledTime"].get<double>() - fast["unscaledTime"].get<double>(), 0.5, 1e-6);
  EXPECT_EQ(session.Quit(), 0);
}

// Checks that wait_for stops at once when its condition holds, allows for float rounding, and
// steps close to its timeout when the condition stays false.
TEST_F(AutomationProtocol, WaitForStepsOnlyUntilTheConditionHolds) {
  AutomationSession session(DataDir());
  EXPECT_EQ(Get(session, SceneClass(), "loadedScenes"), Json::array({"Loading"}));
  WaitForGameScene(session);
  // Taken after loading, so any frame stepped by the waits below shows up as a difference.
  std::int64_t loadedAt = Clock(session)["frame"];
  EXPECT_GT(loadedAt, 0);

  // Covers each kind of condition, both ways round; a missing object counts as not existing and as
  // not shown.
  const std::vector<Json> alreadyTrue = {
      {{"target", Manager()}, {"exists", true}},
      {{"target", Path("NoSuchObject")}, {"exists", false}},
      {{"target", Path("GameManager")}, {"shown", true}},
      {{"target", Path("NoSuchObject")}, {"shown", false}},
      {{"target", Manager()}, {"field", "currentLevel"}, {"equals", 0}},
      {{"target", SceneClass()}, {"field", "timeScale"}, {"equals", 1.0}},
  };
  // Iterates over copies, because the command and timeout are added to each request here.
  for (Json request : alreadyTrue) {
    request["cmd"] = "wait_for";
    request["timeout"] = 5;
    EXPECT_EQ(session.Result(request), Json()) << request.dump();
  }
  EXPECT_EQ(Clock(session)["frame"], loadedAt) << "a condition already met steps nothing";

  // Fields hold floats; a script writes decimals.
  Set(session, SceneClass(), "timeScale", 0.1);
  // The float nearest to 0.1 is about 0.1000000015 as a double, so an exact comparison with 0.1
  // would fail. Timeout 0 leaves no time to reach the value later.
  EXPECT_EQ(session.Result({{"cmd", "wait_for"},
                            {"target", SceneClass()},
                            {"field", "timeScale"},
                            {"equals", 0.1},
                            {"timeout", 0}}),
            Json());
  // Back to normal speed, since the wait measured below counts game time at 1/60 a frame.
  Set(session, SceneClass(), "timeScale", 1);

  Json before = Clock(session);
  EXPECT_EQ(session.ErrorCode({{"cmd", "wait_for"},
                               {"target", Manager()},
                               {"field", "currentLevel"},
                               {"equals", 99},
                               {"timeout", 0.5}}),
            "timeout");
  double waited = Clock(session)["time"].get<double>() - before["time"].get<double>();
  // Half a second is 30 frames. The lower bound allows for rounding, and a 31st frame would bring
  // the wait up to the upper bound.
  EXPECT_GE(waited, 0.5 - 1e-6);
  EXPECT_LT(waited, 0.5 + 1.0 / 60);
  EXPECT_EQ(session.Quit(), 0);
}

// Keeps an expected copy beside the store and compares both in full after the writes and after the
// delete, so a change to any other key is noticed too.
TEST_F(AutomationProtocol, PrefsOfAFreshInstallThenSetGetDelete) {
  AutomationSession session(DataDir());
  EXPECT_EQ(session.Result({{"cmd", "prefs"}, {"op", "all"}}), Json::object());
  EXPECT_EQ(Pref(session, "CurrentLevel"), Json());
  struct Case {
    std::string key;
    std::string type;
    Json value;
  };
  // One entry for each type; 0.5 is exact in binary, so the float survives the round trip and can
  // be compared with ==.
  const std::vector<Case> cases = {{"Coins", "int", 250}, {"Volume", "float", 0.5}, {"Name", "string", "Ann"}};
  Json expected = Json::object();
  for (const Case& each : cases) {
    EXPECT_EQ(session.Result({{"cmd", "prefs"}, {"op", "set"}, {"key", each.key}, {"type", each.type}, {"value", each.value}}),
              Json());
    expected[each.key] = {{"type", each.type}, {"value", each.value}};
    EXPECT_EQ(Pref(session, each.key), expected[each.key]);
  }
  EXPECT_EQ(session.Result({{"cmd", "prefs"}, {"op", "all"}}), expected);
  EXPECT_EQ(session.Result({{"cmd", "prefs"}, {"op", "delete"}, {"key", "Name"}}), Json());
  expected.erase("Name");
  EXPECT_EQ(session.Result({{"cmd", "prefs"}, {"op", "all"}}), expected);
  EXPECT_EQ(session.Quit(), 0);
}

// A set that could not reach the disk used to answer ok.
TEST_F(AutomationProtocol, PrefsChangesThatCannotBeSavedAnswerFailed) {
  // The folder must exist before the lock can be taken in it; no session has run yet to create it.
  std::filesystem::create_directories(DataDir());
  std::string problem;
  // As a second copy of the game would find the folder.
  const Platform::DataFolderLock held = Platform::DataFolderLock::Take(DataDir(), problem);
  // Without the lock the session could save normally and the failures expected below would not
  // come.
  ASSERT_TRUE(held.Held()) << problem;
  // Declared after the lock, so it is destroyed first and the folder stays locked for its whole
  // life.
  AutomationSession session(DataDir());
  const Json set = {{"cmd", "prefs"}, {"op", "set"}, {"key", "Coins"}, {"type", "int"}, {"value", 5}};
  EXPECT_EQ(session.ErrorCode(set), "failed");
  // Failing to save does not undo the change: the new value still answers reads.
  EXPECT_EQ(Pref(session, "Coins"), IntPref(5)) << "kept for the session";
  EXPECT_EQ(session.ErrorCode({{"cmd", "prefs"}, {"op", "delete"}, {"key", "Coins"}}), "failed");
  // The same request with flush turned off must succeed, so the error comes from saving and not
  // from the value.
  Json unflushed = set;
  unflushed["flush"] = false;
  EXPECT_EQ(session.Result(unflushed), Json()) << "nothing was asked of the disk";

  // The wallet answered ok while the coins it saved never reached the disk.
  WaitForGameScene(session);
  const Json wallet = {{"component", "CurrencyManager"}};
  // The starting amount is read, not assumed, so the check below holds for any initial balance.
  const int cash = Get(session, wallet, "cash").get<int>();
  const Json earn = {{"cmd", "call"}, {"target", wallet}, {"op", "UpdateCurrency"}, {"args", Json::array({"SC", 10})}};
  // The operation runs and adds its 10, yet answers "failed" because the save behind it did not
  // get through.
  EXPECT_EQ(session.ErrorCode(earn), "failed");
  EXPECT_EQ(Get(session, wallet, "cash"), cash + 10) << "kept for the session";
  EXPECT_EQ(Call(session, wallet, "HasCurrency", Json::array({"SC", 1})), true) << "a call that saves nothing is no failure";
  EXPECT_EQ(session.Quit(), 0);
}

// Uses two keys that differ only in flushing, then repeats the question with the game's own level
// progress.
TEST_F(AutomationProtocol, RestartKeepsFlushedProgressAndKillDropsUnflushedWrites) {
  AutomationSession session(DataDir());
  SetPref(session, "Kept", 1, true);
  SetPref(session, "Lost", 2, false);
  // A kill stops without the final save: only the flushed key comes back, and the clock and scene
  // start over.
  EXPECT_EQ(session.Result({{"cmd", "restart"}, {"kill", true}}), Json());
  EXPECT_EQ(Pref(session, "Kept"), IntPref(1));
  EXPECT_EQ(Pref(session, "Lost"), Json());
  EXPECT_EQ(Clock(session)["frame"], 0) << "a new start";
  EXPECT_EQ(Get(session, SceneClass(), "loadedScenes"), Json::array({"Loading"}));

  // Written again the same way, but ended by an orderly restart, so only the manner of stopping
  // can explain why it survives.
  SetPref(session, "Lost", 2, false);
  EXPECT_EQ(session.Result({{"cmd", "restart"}}), Json());
  EXPECT_EQ(Pref(session, "Lost"), IntPref(2)) << "an orderly quit flushes";

  // The game's own saving, through the same restarts.
  WaitForGameScene(session);
  // Wins level 0, which makes the current level 1. The kill follows directly, so 1 can only return
  // if the game saved it to disk itself.
  Call(session, Manager(), "HandleLevelDone", Json::array({true}));
  session.Result({{"cmd", "restart"}, {"kill", true}});
  WaitForGameScene(session);
  EXPECT_EQ(Get(session, Manager(), "currentLevel"), 1);
  // Writing the field does not save it, unlike winning a level, so after the kill the saved 1
  // returns instead of 5.
  Set(session, Manager(), "currentLevel", 5);  // memory only
  session.Result({{"cmd", "restart"}, {"kill", true}});
  WaitForGameScene(session);
  EXPECT_EQ(Get(session, Manager(), "currentLevel"), 1);
  EXPECT_EQ(session.Quit(), 0);
}

TEST_F(AutomationProtocol, EventsComeInRaiseOrderOnce) {
  AutomationSession session(DataDir());
  WaitForGameScene(session);
  session.Result({{"cmd", "step"}, {"frames", 1}});  // the game manager's first frame loads the level
  // Also clears the list, so the exact comparison below sees the four calls alone.
  Json startup = session.Result({{"cmd", "events"}});
  // Only looks for one event among those of the startup, without fixing their number or order.
  EXPECT_NE(std::find(startup.begin(), startup.end(), Json{{"event", "OnNewLevelLoad"}, {"args", Json::array()}}),
            startup.end())
      << startup.dump();
  Call(session, Bus(), "CallRestoreAds", Json::array());
  Call(session, Bus(), "CallShopIAPComplete", Json::array({"gems_pack"}));
  Call(session, Bus(), "CallRewardedEndgame", Json::array({3}));
  Call(session, Bus(), "CallInterstitialClose", Json::array());
  // The list must match in full: the same four events in the order of the calls, each with the
  // argument its call was given.
  EXPECT_EQ(session.Result({{"cmd", "events"}}), Json::parse(R"([
      {"event": "OnRestoreAds", "args": []},
      {"event": "OnShopIAPComplete", "args": ["gems_pack"]},
      {"event": "OnRewardedEndgame", "args": [3]},
      {"event": "OnInterstitialClose", "args": []}])"));
  EXPECT_EQ(session.Result({{"cmd", "events"}}), Json::array());
  EXPECT_EQ(session.Quit(), 0);
}

TEST_F(AutomationProtocol, LogHandsOverEachLineOnce) {
  AutomationSession session(DataDir());
  WaitForGameScene(session);
  Json lines = session.Result({{"cmd", "log"}});
  ASSERT_TRUE(lines.is_array());
  // Searches for one known line; what else is logged while loading does not matter here.
  EXPECT_NE(std::find(lines.begin(), lines.end(), Json{{"level", "info"}, {"text", "LoadAsyncScene"}}), lines.end())
      << lines.dump();
  // No frame has run since the last read, so an empty answer shows that the first read took every
  // line.
  EXPECT_EQ(session.Result({{"cmd", "log"}}), Json::array());
  EXPECT_EQ(session.Quit(), 0);
}

// Each block ends its session before the next opens the same folder, so a value found there must
// have come from disk.
TEST_F(AutomationProtocol, QuitAndEndOfInputShutDownInOrder) {
  {
    AutomationSession session(DataDir());
    SetPref(session, "Unflushed", 7, false);
    EXPECT_EQ(session.EndInput(), 0);
  }
  {
    AutomationSession session(DataDir());
    EXPECT_EQ(Pref(session, "Unflushed"), IntPref(7)) << "end of input flushed the store";
    // A different number from before, so that reading 8 later proves this session's write and not
    // the earlier one.
    SetPref(session, "Unflushed", 8, false);
    EXPECT_EQ(session.Quit(), 0);
  }
  AutomationSession session(DataDir());
  EXPECT_EQ(Pref(session, "Unflushed"), IntPref(8)) << "quit flushed the store";
  EXPECT_EQ(session.Quit(), 0);
}

// Plays one script twice from an empty folder and compares the replies as text, which catches
// differences in member order and number format that comparing parsed JSON would pass over.
TEST_F(AutomationProtocol, SameSeedAndRequestsGiveByteIdenticalReplies) {
  // Mixes reads, clock steps, a level win, a kill and a failing lookup, so startup, restart and
  // error replies are all compared.
  const std::vector<std::string> script = {
      R"({"cmd": "hello"})",
      R"({"cmd": "dump"})",
      R"({"cmd": "step", "frames": 3})",
      R"({"cmd": "wait_for", "target": {"static": "Scene"}, "field": "loadedScenes", "equals": ["Game"], "timeout": 10})",
      R"({"cmd": "dump"})",
      R"({"cmd": "events"})",
      R"({"cmd": "log"})",
      R"({"cmd": "find", "name": ".*Camera.*"})",
      R"({"cmd": "call", "target": {"component": "GlamDash.GameManager"}, "op": "HandleLevelDone", "args": [true]})",
      R"({"cmd": "advance", "seconds": 2.5})",
      R"({"cmd": "get", "target": {"component": "GlamDash.GameManager"}, "field": "levelToLoad"})",
      R"({"cmd": "prefs", "op": "all"})",
      R"({"cmd": "restart", "kill": true})",
      R"({"cmd": "step", "frames": 120})",
      R"({"cmd": "dump"})",
      R"({"cmd": "events"})",
      R"({"cmd": "log"})",
      R"({"cmd": "get", "target": {"path": "Nowhere"}, "field": "name"})",
  };
  auto run = [&] {
    std::filesystem::remove_all(DataDir());  // the same path both times: it shows in log lines
    AutomationSession session(DataDir(), {"--seed", "42"});
    std::vector<std::string> replies;
    // Ids start at 1 in each run; a counter shared by both runs would make every reply differ.
    int id = 1;
    for (const std::string& line : script) {
      Json request = Json::parse(line);
      request["id"] = id++;
      replies.push_back(session.SendLine(request.dump()));
    }
    EXPECT_EQ(session.EndInput(), 0);
    return replies;
  };
  std::vector<std::string> first = run();
  std::vector<std::string> second = run();
  // Equal lengths are required before the loop indexes both lists.
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << script[i];
}

}  // namespace

TEST_F(AutomationProtocol, SoundsAndPlatformAnswersReachTheGame) {
  AutomationSession session(DataDir(), {"--seed", "5"});
  WaitForGameScene(session);
  // Discards what was played during startup, so the single sound counted below comes from the
  // call.
  session.Result({{"cmd", "sounds"}});
  session.Result({{"cmd", "call"}, {"target", {{"static", "GlamDash.BusSystem"}}}, {"op", "CallSoundPlay"}, {"args", {"Button"}}});
  Json sounds = session.Result({{"cmd", "sounds"}});
  ASSERT_EQ(sounds.size(), 1u) << sounds.dump();
  EXPECT_EQ(sounds[0]["what"], "oneshot");
  EXPECT_EQ(sounds[0]["clip"], 10);
  EXPECT_TRUE(session.Result({{"cmd", "vibrations"}}).is_array());

  Json isPengCe = {{"cmd", "get"}, {"target", {{"static", "QXTOOL.UIManager"}}}, {"field", "IsPengCe"}};
  // Read before any answer is given: the default must be false for the later true to mean
  // something.
  EXPECT_EQ(session.Result(isPengCe), false);
  // Changes the platform's answer while the game runs; the next read must already follow it.
  session.Result({{"cmd", "platform"}, {"answers", {{"IsPengCe", true}}}});
  EXPECT_EQ(session.Result(isPengCe), true);
  session.Result({{"cmd", "restart"}});
  WaitForGameScene(session);
  EXPECT_EQ(session.Result(isPengCe), true) << "answers hold across a restart";
  EXPECT_EQ(session.Quit(), 0);
}
