/*
 * Runs the level checker over the levels that the game scene lists, and over small levels built
 * here as JSON with one fault apiece. GameRunner starts a muted game for a test. CheckTemplate
 * then inspects a level's objects and returns a report, and CheckPlays has bots play a level,
 * chosen by its index in the level manager's list, and adds to that same report. The tests expect
 * either no findings or one with a certain path or message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/AutoplayRunner.h"
#include "app/LevelChecker.h"
#include "character/GuyCollect.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "core/LevelManager.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ContentLoader.h"
#include "support/TempDir.h"

namespace {

using GlamDash::AutoplayRunner;
using GlamDash::LevelChecker;
using Platform::Json;

// Supplies the test parameters, so gtest calls it while registering tests, before a game is
// running; that is why it reads the scene's JSON instead of asking the level manager.
std::vector<std::string> GameLevels() {
  Json scene;
  std::string error;
  Platform::ContentLoader::ReadJson(Platform::ContentLoader::ContentDir() / "scenes" / "Game.json", scene, error);
  std::vector<std::string> names;
  for (const Json& entry : scene.value("templates", Json::array())) {
    std::string file = entry.get<std::string>();
    // Strips the 7 characters of the folder and the 5 of the extension:
    // "levels/Level_City_01.json" has 25 characters, and the 13 left are "Level_City_01".
    // Templates from other folders are skipped.
    if (file.rfind("levels/", 0) == 0) names.push_back(file.substr(7, file.size() - 7 - 5));
  }
  return names;
}

std::string Describe(const LevelChecker::Report& report) {
  std::string text;
  for (const auto& f : report.findings) text += "\n  " + f.path + ": " + f.message + " (hint: " + f.hint + ")";
  return text;
}

// Holds one running game for a test. A constructor cannot use gtest's fatal assertions, so the
// result of Start is kept in error, and a test must find it empty before it uses the other
// members.
class GameRunner {
 public:
  // Frames of 1/30 s halve the work of the plays; the command checks at 1/60.
  explicit GameRunner(float frameTime = 1.0f / 60) {
    Platform::Log::SetEchoToStderr(false);
    GlamDash::AutoplayOptions options;
    options.frameTime = frameTime;
    options.visitScreens = false;  // as the command checks: the levels, not the wallet
    runner = std::make_unique<AutoplayRunner>(options);
    error = runner->Start();
  }
  ~GameRunner() {
    // Members are destroyed only after this body has run, so the runner is reset by hand: the game
    // shuts down while the echo is still off.
    runner.reset();
    Platform::Log::SetEchoToStderr(true);
  }
  GlamDash::LevelManager& Levels() { return *GlamDash::GameManager::Instance()->levelMan.Get(); }
  int IndexOf(const std::string& name) {
    for (std::size_t i = 0; i < Levels().levelList.size(); ++i) {
      // Empty references in the list are passed over; a name that is not found gives -1, which
      // callers must rule out before indexing.
      if (Levels().levelList[i].Get() != nullptr && Levels().levelList[i]->Name() == name) return static_cast<int>(i);
    }
    return -1;
  }
  std::unique_ptr<AutoplayRunner> runner;
  std::string error;
};

// --- every level the game ships --------------------------------------------------

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedLevel, PassesEveryCheck) {
  GameRunner game(1.0f / 30);
  ASSERT_EQ(game.error, "");
  int index = game.IndexOf(GetParam());
  // Catches a level that the scene lists but the level manager lacks, before -1 could be cast to a
  // huge index.
  ASSERT_GE(index, 0) << GetParam() << " is listed in Game.json's templates but not in the level list";
  Platform::SceneObject* level = game.Levels().levelList[static_cast<std::size_t>(index)].Get();
  LevelChecker::Report report = LevelChecker::CheckTemplate(*level, game.runner->GetEngine());
  // Idle started at two opposite moments of a sliding piece's round trip.
  GlamDash::LevelPlays plays;
  plays.idleDelays = {0.2f, 6.1f};
  plays.random = false;
  // Adds to the report of the static checks, so the one expectation below covers both.
  LevelChecker::CheckPlays(*game.runner, index, report, plays);
  EXPECT_TRUE(report.findings.empty()) << GetParam() << Describe(report);
}

// The level's name becomes the end of the test's name, so gtest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Content, ShippedLevel, ::testing::ValuesIn(GameLevels()),
                         [](const auto& info) { return info.param; });

TEST(ShippedLevels, AreThirtyOrMoreWithEveryEnvironmentAndTheFirstEightInPlace) {
  std::vector<std::string> names = GameLevels();
  // Fatal, because the comparison below takes the first eight names by iterator.
  ASSERT_GE(names.size(), 30u);
  const std::vector<std::string> saved = {"Level_City_01", "Level_Disco_01", "Level_School_01", "Level_Beach_01",
                                          "Level_City_02", "Level_Disco_02", "Level_School_02", "Level_Beach_02"};
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 8), saved);
  GameRunner game;
  ASSERT_EQ(game.error, "");
  EXPECT_EQ(static_cast<std::size_t>(game.Levels().GetLevelLenght()), names.size());
  std::set<std::string> envs;
  for (const std::string& name : names) {
    auto* level = game.Levels().levelList[static_cast<std::size_t>(game.IndexOf(name))].Get();
    envs.insert(LevelChecker::CheckTemplate(*level, game.runner->GetEngine()).summary.env);
  }
  // Comparing whole sets fails on a missing environment and also on an unknown one, such as a
  // misspelled name.
  EXPECT_EQ(envs, (std::set<std::string>{"City", "Disco", "School", "Beach"}));
}

// --- what the checker catches ------------------------------------------------------

// A small level: an end line at z 150, the judge and his camera, and the
// objects given.
Json FixtureLevel(const std::string& name, Json children, float end = 150) {
  // The children were taken by value, so these additions do not reach the caller's JSON.
  children.push_back({{"name", "EndLine"},
                      {"tag", "EndGame"},
                      {"position", {0, 0, end}},
                      {"components", {{{"type", "Collider"}, {"fields", {{"size", {10, 3, 0.5}}, {"isTrigger", true}}}}}}});
  // Judge and camera keep their distance from the end line: z 158 and 164 for the default 150, 68
  // and 74 for the short track that ends at 60.
  children.push_back({{"name", "Judge"},
                      {"position", {0, 0.66, end + 8}},
                      {"components", {{{"type", "Animator"}}, {{"type", "GlamDash.EndMale"}}}}});
  children.push_back({{"name", "EndCamera"},
                      {"position", {0, 3, end + 14}},
                      {"components", {{{"type", "VirtualCamera"}, {"fields", {{"priority", 20}}}}}}});
  return {{"name", name}, {"components", {{{"type", "Level"}, {"fields", {{"env", "Beach"}}}}}}, {"children", children}};
}

Json Piece(const std::string& name, float x, float z, const std::string& type, int id, bool good, bool live = true) {
  Json collider = {{"type", "Collider"}, {"fields", {{"size", {1.5, 2, 0.5}}, {"isTrigger", true}}}};
  // The piece is there but cannot be touched, the state of one that waits for a puddle to reveal
  // it.
  if (!live) collider["enabled"] = false;
  return {{"name", name},
          {"tag", "Collectible"},
          {"position", {x, 0.5, z}},
          {"components",
           {{{"type", "GlamDash.Collectible"}, {"fields", {{"id", id}, {"isGood", good}, {"type", type}}}}, collider}}};
}

// Solid, where the pieces, puddles and end line are triggers. Its z is fixed at 60; the cases vary
// x to leave the lane, and y and height to pass under her probe.
Json Wall(const std::string& name, float x, float y, float height) {
  return {{"name", name},
          {"layer", 9},
          {"position", {x, y, 60}},
          {"components", {{{"type", "Collider"}, {"fields", {{"size", {0.6, height, 20}}, {"isTrigger", false}}}}}}};
}

// The parent takes the tag as its name while the child holds the tag and the collider, which is
// why a fault is blamed on "Mud/Trigger". The hidden piece lies 4 past the puddle, at z 94 for one
// at 90.
Json Puddle(const std::string& tag, float z) {
  Json trigger = {{"name", "Trigger"},
                  {"tag", tag},
                  {"components", {{{"type", "Collider"}, {"fields", {{"size", {8, 1, 3}}, {"isTrigger", true}}}}}}};
  Json children = Json::array({trigger, Piece("Hidden", 0, 4, "Dress", 0, false, false)});
  return {{"name", tag}, {"position", {0, 0, z}}, {"children", children}};
}

// Builds the fixture into the running game and checks it as a template
// would be; boys come from the game's own boy, asking for `wish`.
struct Boy {
  float z;
  // Type and id together are the wish, and are compared with those given to a Piece.
  std::string type;
  int id;
};

LevelChecker::Report CheckFixture(GameRunner& game, const Json& level, const std::vector<Boy>& boys = {}) {
  Platform::Engine& engine = game.runner->GetEngine();
  Platform::ContentLoader loader(engine);
  // gtest evaluates the streamed text only on failure, so front() is not called on the empty error
  // list of a successful build.
  EXPECT_TRUE(loader.Build(Json::array({level}), nullptr, "fixture")) << loader.Errors().front();
  Platform::SceneObject* root = nullptr;
  for (Platform::SceneObject* object : engine.RootObjects()) {
    // Nothing here removes a fixture, so those built earlier in the same game are still among the
    // roots. Names must differ, or the loop would settle on the last object that matches.
    if (object->Name() == level["name"]) root = object;
  }
  EXPECT_NE(root, nullptr);
  for (const Boy& boy : boys) {
    Platform::SceneObject* clone = engine.Clone(*engine.FindTemplate("Guy"), &root->GetNode(), false);
    // The case table blames a boy by the path "Guy" under the level, so the clone needs exactly
    // this name.
    clone->SetName("Guy");
    clone->SetTag("Guy");
    clone->GetNode().SetLocalPosition({3, 0, boy.z});
    auto* volume = clone->AddComponent<Platform::Collider>();
    volume->SetSize({1.2f, 2, 1});
    auto* guy = clone->GetComponent<GuyCollect>();
    // Turns the type's name into the enum by the conversion used for JSON values, so the table can
    // write "Hair" for boys and pieces alike.
    Platform::ValueTraits<GlamDash::CollectibleType>::FromJson(boy.type, guy->type, {});
    guy->id = boy.id;
  }
  return LevelChecker::CheckTemplate(*root, engine);
}

// The path is relative to the fixture's root; the loop puts the level's generated name in front of
// it.
struct FaultCase {
  const char* what;
  Json children;
  std::vector<Boy> boys;
  const char* path;     // of the object blamed
  const char* message;  // part of what is said
};

TEST(LevelCheckerFaults, EachIsToldWithThePathAndAHint) {
  GameRunner game;
  ASSERT_EQ(game.error, "");
  // The rows stray from the sound level below in one respect: the hair wished for at z 50 lies at
  // 70 instead of 20, or the puddle stands at 155, past the end line at 150.
  const std::vector<FaultCase> cases = {
      {"a wall below her probe", {Wall("Low", 2, 0, 2)}, {}, "Low", "never stops her steering"},
      {"a wall past the lane edge", {Wall("Out", 6, 1, 3)}, {}, "Out", "stands outside the lane"},
      {"a piece past the lane edge", {Piece("Far", 5, 40, "Dress", 1, true)}, {}, "Far", "outside the lane"},
      {"a wish offered after him",
       {Piece("Hair", -3, 70, "Hair", 1, true)},
       {{50, "Hair", 1}},
       "Guy",
       "offers first at z"},
      {"a wish never offered", {Piece("Hair", -3, 20, "Hair", 3, true)}, {{50, "Dress", 1}}, "Guy", "never offers"},
      {"a wish his bubble cannot show",
       {Piece("Eyes", -3, 20, "Eyes", 1, true)},
       {{50, "Eyes", 1}},
       "Guy",
       "cannot show"},
      {"a hidden piece nothing reveals", {Piece("Lost", 0, 40, "Dress", 0, false, false)}, {}, "Lost", "no mud or rain"},
      {"a bad piece marked good", {Piece("Liar", 3, 40, "Dress", 0, true)}, {}, "Liar", "is marked good"},
      {"a hazard past the end line", {Puddle("Mud", 155)}, {}, "Mud/Trigger", "past the end line"},
  };
  int n = 0;
  for (const FaultCase& c : cases) {
    std::string name = "Fault_" + std::to_string(n++);
    LevelChecker::Report report = CheckFixture(game, FixtureLevel(name, c.children), c.boys);
    std::string blamed = name + "/" + c.path;
    // Path, message and a filled hint must belong to one and the same finding. Further findings do
    // not fail the case.
    bool found = std::any_of(report.findings.begin(), report.findings.end(), [&](const LevelChecker::Finding& f) {
      return f.path == blamed && f.message.find(c.message) != std::string::npos && !f.hint.empty();
    });
    EXPECT_TRUE(found) << c.what << ": expected \"" << c.message << "\" on " << blamed << Describe(report);
  }
  // And a sound one says nothing.
  LevelChecker::Report clean =
      CheckFixture(game, FixtureLevel("Clean", {Piece("Hair", -3, 20, "Hair", 1, true), Wall("Wall", 0, 1, 3),
                                                Puddle("Rain", 90)}),
                   {{50, "Hair", 1}});
  // Holds near relatives of the faulty objects, such as a wall that does stop her and a hidden
  // piece with rain to reveal it, so a check that fires too readily shows up here.
  EXPECT_TRUE(clean.findings.empty()) << Describe(clean);
  // Too short a track.
  LevelChecker::Report shortOne = CheckFixture(game, FixtureLevel("Short", Json::array(), 60));
  // Fatal, since the next line reads the first finding.
  ASSERT_FALSE(shortOne.findings.empty());
  EXPECT_NE(shortOne.findings[0].message.find("runs 5.97 s"), std::string::npos) << Describe(shortOne);
}

TEST(LevelCheckerPlays, ALevelWonWithoutTouchingTheScreenFails) {
  TempDir folder;
  // Good pieces where she runs when nobody steers: idle wins.
  Json middle = FixtureLevel("Level_Idle", {Piece("A", 0, 20, "Hair", 1, true), Piece("B", 0, 40, "Dress", 1, true),
                                            Piece("C", 0, 60, "Shoes", 1, true)});
  std::filesystem::path file = folder.Path() / "Level_Idle.json";
  // The unnamed stream is closed at the end of this statement, so the whole level is on disk
  // before LoadTemplate opens the file.
  std::ofstream(file) << middle.dump();
  GameRunner game;
  ASSERT_EQ(game.error, "");
  Platform::ContentLoader loader(game.runner->GetEngine());
  Platform::SceneObject* level = loader.LoadTemplate(file);
  ASSERT_NE(level, nullptr);
  // CheckPlays picks a level by its index, so the fixture joins the list. As the last entry its
  // index is the length less one.
  game.Levels().levelList.emplace_back(level);
  LevelChecker::Report report = LevelChecker::CheckTemplate(*level, game.runner->GetEngine());
  GlamDash::LevelPlays plays;
  // One start is enough, for nothing in this level moves back and forth and the three pieces lie
  // at x 0 on her unsteered path.
  plays.idleDelays = {0.2f};
  plays.random = false;
  LevelChecker::CheckPlays(*game.runner, game.Levels().GetLevelLenght() - 1, report, plays);
  // The idle and the bad-policy findings would land in the same report, so they are told apart by
  // words of their messages.
  bool idleWin = std::any_of(report.findings.begin(), report.findings.end(), [](const LevelChecker::Finding& f) {
    return f.message.find("without touching the screen") != std::string::npos;
  });
  bool badWin = std::any_of(report.findings.begin(), report.findings.end(), [](const LevelChecker::Finding& f) {
    return f.message.find("bad-policy bot wins") != std::string::npos;
  });
  EXPECT_TRUE(idleWin) << Describe(report);
  EXPECT_FALSE(badWin) << "the bad bot steers around good pieces" << Describe(report);
}

}  // namespace
