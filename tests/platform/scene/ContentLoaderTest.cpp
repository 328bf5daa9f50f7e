/*
 * Checks how the content loader turns JSON files into scene objects: files placed as instances in
 * others, overrides on those copies, templates built on first use, and files parsed ahead of a
 * load. Tests write their files to a fresh folder, load them, find objects by path and read their
 * Pointer components. The references in these show which object a path was resolved to, and the
 * numbers show which file or override supplied a value. Faulty content is expected to be logged
 * while the rest is still built.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/diagnostics/Log.h"
#include "platform/scene/ContentLoader.h"
#include "platform/scene/ContentPrefetch.h"
#include "platform/scene/Engine.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

class Pointer : public Component {
 public:
  ObjectRef target;
  Ref<Pointer> peer;
  int number = 0;
  static void Reflect(ClassBuilder<Pointer>& c) {
    // These names are the keys that the "fields" objects in the JSON texts use, so renaming one
    // means changing the texts too.
    c.Field("target", &Pointer::target).Field("peer", &Pointer::peer).Field("number", &Pointer::number);
  }
};

// Content files written into a fresh folder, loaded by a loader that reads them.
struct InstanceFixture : ::testing::Test {
  TempDir content;
  Engine engine{EngineOptions{{}, 7, true, [](TypeRegistry& r) { r.RegisterComponent<Pointer>("Pointer"); }}};

  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  void Write(const std::string& name, const std::string& text) {
    // Names such as ui/Item.json include a folder, and opening a stream for writing does not
    // create one.
    std::filesystem::create_directories((content.Path() / name).parent_path());
    std::ofstream(content.Path() / name) << text;
  }
  bool Build(ContentLoader& loader, const std::string& objects) {
    // Builds from text that has no file of its own. Instance names inside it are still looked up
    // in the loader's content folder.
    return loader.Build(Json::parse(objects), nullptr, "fixture");
  }
  // Gives null both when the path finds no object and when the object has no Pointer. With several
  // Pointers on one object, as on Left below, it gives the first.
  Pointer* PointerAt(const std::string& path) {
    SceneObject* object = engine.FindByPath(path);
    return object != nullptr ? object->GetComponent<Pointer>() : nullptr;
  }
};

// An item whose label points at its own price, as a shop entry would.
const char* kItem = R"({"name": "Item", "components": [{"type": "Pointer", "fields": {"target": {"path": "Item/Price"}, "number": 1}}],
  "children": [{"name": "Price", "components": [{"type": "Pointer", "fields": {"number": 10}}]}]})";

}  // namespace

TEST_F(InstanceFixture, EachCopyIsRenamedOverriddenAndPointsInsideItself) {
  Write("ui/Item.json", kItem);
  ContentLoader loader(engine, content.Path());
  // The two placements name the same file with and without a leading content/, and both must find
  // it. In an instance's "fields", the key "" is the root of the copy and other keys are paths
  // below that root.
  EXPECT_TRUE(Build(loader, R"([{"name": "Shop", "children": [
    {"instance": "ui/Item.json", "name": "A", "position": [1, 2, 3]},
    {"instance": "content/ui/Item.json", "name": "B", "active": false,
     "fields": {"": {"Pointer": {"number": 2}}, "Price": {"Pointer": {"number": 20, "target": {"path": "Shop/A"}}}}}
  ]}])")) << ::testing::PrintToString(loader.Errors());

  Pointer* a = PointerAt("Shop/A");
  Pointer* b = PointerAt("Shop/B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The file says Item/Price, but no object is called Item once the copy is renamed. The leading
  // root name has to be mapped to the copy, giving Shop/A/Price here and Shop/B/Price for the
  // other.
  EXPECT_EQ(a->target.Get(), engine.FindByPath("Shop/A/Price"));
  EXPECT_EQ(b->target.Get(), engine.FindByPath("Shop/B/Price")) << "the file's root name means this copy";
  EXPECT_EQ(a->number, 1);
  EXPECT_EQ(b->number, 2);
  EXPECT_EQ(PointerAt("Shop/A/Price")->number, 10);
  EXPECT_EQ(PointerAt("Shop/B/Price")->number, 20);
  EXPECT_EQ(PointerAt("Shop/B/Price")->target.Get(), engine.FindByPath("Shop/A")) << "overrides speak the placing file's paths";
  EXPECT_FLOAT_EQ(a->Object().GetNode().LocalPosition().y, 2);
  EXPECT_FALSE(b->Object().ActiveSelf());

  SceneObject* clone = engine.Clone(a->Object());
  EXPECT_EQ(clone->GetComponent<Pointer>()->target.Get()->GetNode().Parent(), &clone->GetNode())
      << "a clone of an instance keeps its references inside itself";
}

TEST_F(InstanceFixture, InstancesNestAndAddTheirOwnComponentsAndChildren) {
  Write("ui/Item.json", kItem);
  // Page points at First/Price, which comes from another file, so the reference can only be
  // resolved once the nested instance has been built.
  Write("ui/Page.json", R"({"name": "Page", "components": [{"type": "Pointer", "fields": {"target": {"path": "Page/First/Price"}}}],
    "children": [{"instance": "ui/Item.json", "name": "First", "fields": {"Price": {"Pointer": {"number": 30}}}}]})");
  ContentLoader loader(engine, content.Path());
  // The override for First reaches through two files, since First is itself an instance inside
  // Page. The added component names its target from Left, the name in the placing text, while the
  // one in Page.json starts from Page.
  EXPECT_TRUE(Build(loader, R"([{"instance": "ui/Page.json", "name": "Left",
    "fields": {"First": {"Pointer": {"number": 5}}},
    "components": [{"type": "Pointer", "fields": {"target": {"path": "Left/First"}}}],
    "children": [{"name": "Extra"}]}])")) << ::testing::PrintToString(loader.Errors());

  EXPECT_EQ(PointerAt("Left")->target.Get(), engine.FindByPath("Left/First/Price"));
  EXPECT_EQ(PointerAt("Left/First")->target.Get(), engine.FindByPath("Left/First/Price"));
  EXPECT_EQ(PointerAt("Left/First")->number, 5) << "the outer placement's override wins over the file's";
  // Item.json says 10 and Page.json overrides it with 30. The outer placement changes only First
  // itself, so 30 stays.
  EXPECT_EQ(PointerAt("Left/First/Price")->number, 30);
  auto pointers = engine.FindByPath("Left")->GetComponents<Pointer>();
  // The component from the file comes first and the one added by the placement second, which the
  // index below depends on.
  ASSERT_EQ(pointers.size(), 2u);
  EXPECT_EQ(pointers[1]->target.Get(), engine.FindByPath("Left/First"));
  EXPECT_NE(engine.FindByPath("Left/Extra"), nullptr);
}

TEST_F(InstanceFixture, BadInstancesAreReportedAndTheRestIsBuilt) {
  Write("ui/Item.json", kItem);
  Write("ui/Loop.json", R"({"name": "Loop", "children": [{"instance": "ui/Loop.json"}]})");
  Write("ui/List.json", R"([1, 2])");
  Write("ui/Hidden.json", R"({"name": "Hidden", "active": false})");
  ContentLoader loader(engine, content.Path());
  // False because some entries were reported, although the good ones are still built. The two
  // Hidden entries differ only in "active": without it the file's false holds, with it the
  // placement decides.
  EXPECT_FALSE(Build(loader, R"([
    {"instance": "ui/Missing.json"},
    {"instance": 3},
    {"instance": "ui/List.json"},
    {"instance": "ui/Loop.json"},
    {"instance": "ui/Hidden.json", "name": "StaysHidden"},
    {"instance": "ui/Hidden.json", "name": "Shown", "active": true},
    {"instance": "ui/Item.json", "name": "Kept", "fields": {"Nowhere": {"Pointer": {}}, "Price": {"Text": {}}, "": {"Pointer": {"number": 4}}}}
  ])"));
  EXPECT_TRUE(Log::Contains("cannot read"));
  EXPECT_TRUE(Log::Contains("\"instance\" must be a file name"));
  EXPECT_TRUE(Log::Contains("an instance file holds one object"));
  EXPECT_TRUE(Log::Contains("places itself"));
  EXPECT_TRUE(Log::Contains("no object \"Nowhere\" inside the instance"));
  EXPECT_TRUE(Log::Contains("no component \"Text\" to override"));
  EXPECT_NE(engine.FindByPath("Loop"), nullptr) << "the outer copy stands, only the self-placement is refused";
  EXPECT_FALSE(engine.FindByPath("StaysHidden")->ActiveSelf()) << "a hidden root stays hidden unless the placement says";
  EXPECT_TRUE(engine.FindByPath("Shown")->ActiveSelf());
  ASSERT_NE(PointerAt("Kept"), nullptr);
  // The override of the root applies even though the two beside it name an object and a component
  // that do not exist.
  EXPECT_EQ(PointerAt("Kept")->number, 4);
}

TEST_F(InstanceFixture, APrefetchParsesTheSceneAndEveryInstanceItPlacesOnce) {
  // Outer and Inner place each other, so the prefetch has to remember which files it has already
  // taken up or it would never finish.
  Write("ui/Outer.json", R"({"name": "Outer", "children": [{"instance": "content/ui/Inner.json"}]})");
  Write("ui/Inner.json", R"({"name": "Inner", "children": [{"instance": "ui/Outer.json"}]})");
  Write("ui/Broken.json", R"({"name": )");
  Write("scenes/S.json", R"({"objects": [{"instance": "ui/Outer.json"}, {"instance": "ui/Broken.json"},
                                          {"instance": "ui/Missing.json"}, {"name": "Deep", "children": [{"children": [{"instance": "ui/Inner.json"}]}]}]})");
  ContentPrefetch& prefetch = engine.Prefetched();
  prefetch.Start(content.Path() / "scenes/S.json", content.Path());
  // The second Outer entry expects false because Take hands over a parsed file once and does not
  // keep it. Broken and Missing never gave a document to hand over.
  const struct {
    const char* file;
    bool parsed;
  } cases[] = {{"scenes/S.json", true}, {"ui/Outer.json", true},    {"ui/Inner.json", true},
               {"ui/Broken.json", false}, {"ui/Missing.json", false}, {"ui/Outer.json", false}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.file);
    // The detour through scenes/.. spells each path differently from the way it was prefetched, so
    // the lookup must compare normalised paths.
    EXPECT_EQ(prefetch.Take(content.Path() / "scenes/../" / entry.file).has_value(), entry.parsed);
  }
  EXPECT_TRUE(Log::TakeLines().empty()) << "what cannot be parsed is for the loader to tell";
}

// What the loading screen parsed is what gets built; the next load reads afresh.
TEST_F(InstanceFixture, AnAsyncLoadBuildsWhatItParsedWhileTheLoadingScreenShowed) {
  Write("ui/Item.json", R"({"name": "Item", "components": [{"type": "Pointer", "fields": {"number": 1}}]})");
  Write("scenes/S.json", R"({"objects": [{"instance": "ui/Item.json"}]})");
  const std::filesystem::path file = content.Path() / "scenes/S.json";
  // The file and content folder passed last are the same pair that Start takes above. They let the
  // engine parse ahead, while the function does the actual building.
  engine.RegisterScene(
      "S", [&](Engine& target) { ContentLoader(target, content.Path()).LoadScene(file); }, file, content.Path());
  std::shared_ptr<AsyncOperation> load = engine.LoadSceneAsync("S");
  load->SetAllowSceneActivation(true);
  engine.Prefetched().Take(content.Path() / "nothing.json");  // waits for the parse
  // Changed after the parse but before the scene is built. A build that went back to the disk
  // would give 2, so the 1 expected below shows that the parsed copy was used.
  Write("ui/Item.json", R"({"name": "Item", "components": [{"type": "Pointer", "fields": {"number": 2}}]})");
  // Limited to ten frames, so a load that never finishes fails the test instead of hanging it.
  for (int frame = 0; frame < 10 && !load->IsDone(); ++frame) engine.Step(1.0f / 60);
  ASSERT_TRUE(load->IsDone());
  ASSERT_NE(PointerAt("Item"), nullptr);
  EXPECT_EQ(PointerAt("Item")->number, 1);
  // The first load used up the parsed copy, so this one has to read the disk and finds the 2
  // written above.
  engine.LoadScene("S");
  engine.Step(1.0f / 60);
  ASSERT_NE(PointerAt("Item"), nullptr);
  EXPECT_EQ(PointerAt("Item")->number, 2);
}

// A scene's templates are placed by name and built when first reached;
// reached, each looks as if it had been built with the scene.
TEST_F(InstanceFixture, SceneTemplatesAreBuiltWhenFirstReachedAndLookBuiltAtOnce) {
  // Its name past the head of the file, which is read first.
  Write("levels/Level.json", std::string(5000, ' ') + R"({"name": "Level",
    "components": [{"type": "Pointer", "fields": {"target": {"path": "Level/Goal"}, "number": 3}}],
    "children": [{"name": "Goal", "position": [0, 0, 9], "components": [{"type": "Pointer", "fields": {"number": 9}}]},
                 {"name": "Odd", "components": [{"type": "Nope"}]}]})");
  Write("levels/Guy.json", R"({"name": "Guy", "children": [{"name": "Hat", "components": [{"type": "Pointer", "fields": {"number": 5}}]}]})");
  Write("levels/Girl.json", R"({"name": "Girl", "components": [{"type": "Pointer", "fields": {"number": 6}}]})");
  // Not opening with its name: built with the scene, its problems told then.
  Write("levels/Late.json", R"({"children": [{"name": "X", "components": [{"type": "Gone"}]}], "name": "Late"})");
  // Level.json is listed twice but must give one template. No object refers to Late, so its
  // complaint can appear only if it is built along with the scene.
  Write("scenes/Game.json", R"({"templates": ["levels/Level.json", "levels/Guy.json", "levels/Girl.json", "levels/Late.json", "levels/Level.json"],
    "objects": [{"name": "Levels", "components": [{"type": "Pointer", "fields": {"target": {"path": "@template/Level"}}}]},
                {"name": "Hats", "components": [{"type": "Pointer", "fields": {"target": {"path": "@template/Guy/Hat"},
                                                                                  "peer": {"path": "@template/Girl"}}}]}]})");
  ContentLoader loader(engine, content.Path());
  // False because of the unknown type in Late.json, which is built during the load. The one in
  // Level.json has not been met yet.
  EXPECT_FALSE(loader.LoadScene(content.Path() / "scenes/Game.json"));
  EXPECT_TRUE(Log::Contains("unknown component type \"Gone\""));
  EXPECT_FALSE(Log::Contains("\"Nope\"")) << "the level is not built before it is needed";
  ASSERT_NE(PointerAt("Hats"), nullptr);
  ASSERT_NE(PointerAt("Hats")->target.Get(), nullptr) << "a reference into a template builds it";
  EXPECT_EQ(PointerAt("Hats")->target->GetComponent<Pointer>()->number, 5);
  ASSERT_NE(PointerAt("Hats")->peer.Get(), nullptr) << "so does one to a component of its root";
  EXPECT_EQ(PointerAt("Hats")->peer->number, 6);

  // Following this reference gets the level built, so the complaint about Nope that was absent
  // after the load is expected right after it.
  SceneObject* level = PointerAt("Levels")->target.Get();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(Log::Contains("levels/Level.json: Level/Odd: unknown component type \"Nope\"")) << "told once built";
  EXPECT_EQ(engine.FindTemplate("Level"), level) << "placed once, however often listed";
  Pointer* root = level->GetComponent<Pointer>();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->number, 3);
  ASSERT_NE(root->target.Get(), nullptr);
  EXPECT_EQ(root->target->Path(), "Level/Goal") << "its own references point inside it";

  // Cloned once the template is built. The 9 in both position and number identifies Goal, since
  // the root's own number is 3.
  SceneObject* copy = engine.Clone(*level);
  Pointer* copied = copy->GetComponent<Pointer>();
  ASSERT_NE(copied->target.Get(), nullptr);
  EXPECT_EQ(copied->target->GetNode().Parent(), &copy->GetNode()) << "a copy points into the copy";
  EXPECT_FLOAT_EQ(copied->target->GetNode().LocalPosition().z, 9);
  EXPECT_EQ(copied->target->GetComponent<Pointer>()->number, 9);
}
