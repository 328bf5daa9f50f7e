/*
 * Checks how the engine keeps objects and finds them again: handles, clones, parents, scene
 * switches, loading from JSON and the order of the roots. Tests build small scenes through the
 * fixture's engine, or through engines of their own where the end of an engine matters.
 * Destruction and the switch to another scene take effect at the end of a frame, so such tests
 * call Step between the change and the check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/camera/VirtualCamera.h"

using namespace Platform;

namespace {

// A component with references, to see what a clone does with them.
class Linker : public Component {
 public:
  // In the clone test one of these points into the cloned tree and the other out of it, so the
  // copy has to redirect the first and leave the second alone.
  ObjectRef inside;
  ObjectRef outside;
  Ref<VirtualCamera> camera;
  int number = 0;
  // Counts OnCreate calls and is not among the reflected fields. It tells a template's component,
  // which stays at 0, from a live one, which reaches 1.
  int created = 0;

  // These strings are the keys that the JSON below uses under "fields"; renaming one breaks that
  // data. A key not listed here, such as "bogus", is refused.
  static void Reflect(ClassBuilder<Linker>& c) {
    c.Field("inside", &Linker::inside).Field("outside", &Linker::outside).Field("camera", &Linker::camera).Field("number", &Linker::number);
  }

 protected:
  void OnCreate() override { ++created; }
};

// Tells the name of its object when it is destroyed.
class Farewell : public Component {
 public:
  std::vector<std::string>* trace = nullptr;

 protected:
  // Reads the name during destruction, so the object must still be whole when its components get
  // OnDestroy.
  void OnDestroy() override {
    if (trace != nullptr) trace->push_back(Object().Name());
  }
};

struct SceneFixture : ::testing::Test {
  // Registers Linker under the name that the JSON uses as "type". Without it the loader would
  // report Linker as unknown, as it does NoSuchType.
  Engine engine{EngineOptions{{}, 7, true, [](TypeRegistry& r) { r.RegisterComponent<Linker>("Linker"); }}};
};

std::vector<std::string> RootNames(const Engine& engine) {
  std::vector<std::string> names;
  for (SceneObject* root : engine.RootObjects()) names.push_back(root->Name());
  return names;
}

// Compares each axis with a tolerance, because turning by 90 degrees leaves tiny remainders where
// the exact result is 0.
bool Near(const Vec3& a, const Vec3& b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

}  // namespace

TEST_F(SceneFixture, AStaleHandleNeverReachesTheObjectThatReusedItsSlot) {
  SceneObject* first = engine.CreateObject("First");
  ObjectRef stale(first);
  engine.Destroy(first);
  // The slot comes free only when the object is really destroyed, at the end of the frame, so the
  // second object must be made after this step.
  engine.Step(1.0f / 60);
  SceneObject* second = engine.CreateObject("Second");
  EXPECT_EQ(stale.Get(), nullptr);
  EXPECT_EQ(ObjectRef(second).Get(), second);
  EXPECT_EQ(stale.Id().index, ObjectRef(second).Id().index) << "the slot should be reused for this check to bite";
}

// The new object may well land in the same slot number as the old engine's object, so the number
// alone must not be enough for a handle to resolve.
TEST_F(SceneFixture, HandlesFromAnEngineThatIsGoneResolveToNothing) {
  ObjectRef fromOld;
  {
    Engine old;
    fromOld = ObjectRef(old.CreateObject("Old"));
  }
  engine.CreateObject("New");
  EXPECT_EQ(fromOld.Get(), nullptr);
}

// The template is filled first, then cloned under Zone, outside the template, where the copy gets
// its life-cycle calls. The copy's inside and camera must lead to its own child, while outside
// still leads to the original target.
TEST_F(SceneFixture, CloneCopiesFieldsAndPointsInnerReferencesIntoTheClone) {
  SceneObject* outside = engine.CreateObject("Outside");
  SceneObject* original = engine.CreateTemplate("Level");
  SceneObject* child = engine.CreateObject("Child", &original->GetNode());
  auto* camera = child->AddComponent<VirtualCamera>();
  auto* linker = original->AddComponent<Linker>();
  linker->inside = child;
  linker->outside = outside;
  linker->camera = camera;
  linker->number = 42;
  child->SetActive(false);
  original->GetNode().SetLocalPosition({1, 2, 3});
  EXPECT_EQ(linker->created, 0) << "templates get no life-cycle calls";
  EXPECT_EQ(engine.FindFirst<Linker>(true), nullptr) << "templates are not found by lookups";

  SceneObject* zone = engine.CreateObject("Zone");
  zone->GetNode().SetLocalPosition({10, 0, 0});
  // The last argument keeps the world placement: the template stands at x = 1 and Zone at x = 10,
  // so the clone's local x becomes 1 - 10 = -9.
  SceneObject* clone = engine.Clone(*original, &zone->GetNode(), true);
  auto* copy = clone->GetComponent<Linker>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->number, 42);
  EXPECT_EQ(copy->created, 1);
  ASSERT_NE(copy->inside.Get(), nullptr);
  EXPECT_NE(copy->inside.Get(), child);
  EXPECT_EQ(copy->inside->Parent(), clone);
  EXPECT_FALSE(copy->inside->ActiveSelf());
  EXPECT_EQ(copy->outside.Get(), outside);
  ASSERT_NE(copy->camera.Get(), nullptr);
  EXPECT_EQ(&copy->camera->Object(), copy->inside.Get());
  EXPECT_TRUE(Near(clone->GetNode().Position(), {1, 2, 3})) << "keeps the template's world placement";
  EXPECT_TRUE(Near(clone->GetNode().LocalPosition(), {-9, 2, 3}));
}

// The parent is at z = 5, turned 90 degrees about y and scaled by 2. Local (1, 0, 0) scales to (2,
// 0, 0), turns to (0, 0, -2) and lands at (0, 0, 3), where Moved is expected. Kept stays at its
// world point instead.
TEST_F(SceneFixture, ReparentingKeepsTheWorldPlacementOnlyWhenAsked) {
  SceneObject* parent = engine.CreateObject("Parent");
  parent->GetNode().SetLocalPosition({0, 0, 5});
  parent->GetNode().SetLocalRotation(Quat::FromEuler({0, 90, 0}));
  parent->GetNode().SetLocalScale({2, 2, 2});
  SceneObject* kept = engine.CreateObject("Kept");
  kept->GetNode().SetLocalPosition({1, 0, 0});
  kept->GetNode().SetParent(&parent->GetNode(), true);
  EXPECT_TRUE(Near(kept->GetNode().Position(), {1, 0, 0}));
  SceneObject* moved = engine.CreateObject("Moved");
  moved->GetNode().SetLocalPosition({1, 0, 0});
  moved->GetNode().SetParent(&parent->GetNode(), false);
  EXPECT_TRUE(Near(moved->GetNode().LocalPosition(), {1, 0, 0}));
  EXPECT_TRUE(Near(moved->GetNode().Position(), {0, 0, 3}));
  EXPECT_EQ(moved->GetNode().SiblingIndex(), 1);
  moved->GetNode().SetSiblingIndex(0);
  EXPECT_EQ(parent->GetNode().Child(0), &moved->GetNode());
}

// Hidden is made first, so a lookup that includes hidden objects returns number 1 while a plain
// one returns 2. Only the marked object lives through the switch. The first load acts at once, as
// the lookups right after it need; the second waits for the step.
TEST_F(SceneFixture, LookupsSkipHiddenObjectsUnlessAskedAndSurvivorsOutliveSceneChanges) {
  engine.RegisterScene("One", [](Engine& e) {
    SceneObject* hidden = e.CreateObject("Hidden");
    hidden->AddComponent<Linker>()->number = 1;
    hidden->SetActive(false);
    e.CreateObject("Shown")->AddComponent<Linker>()->number = 2;
  });
  engine.RegisterScene("Two", [](Engine&) {});
  engine.LoadScene("One");
  EXPECT_EQ(engine.FindFirst<Linker>()->number, 2);
  EXPECT_EQ(engine.FindFirst<Linker>(true)->number, 1);
  engine.MarkSurvivesSceneChange(&engine.FindFirst<Linker>()->Object());
  engine.LoadScene("Two");
  EXPECT_EQ(engine.LoadedSceneNames(), std::vector<std::string>{"One"}) << "a switch waits for the end of the frame";
  engine.Step(1.0f / 60);
  ASSERT_NE(engine.FindFirst<Linker>(true), nullptr);
  EXPECT_EQ(engine.FindFirst<Linker>(true)->number, 2);
  EXPECT_EQ(engine.FindAll<Linker>(true).size(), 1u);
  EXPECT_EQ(engine.LoadedSceneNames(), std::vector<std::string>{"Two"});
}

// Bad entries don't stop the load: Build returns false, but both Linkers exist afterwards, even
// the one whose fields were both refused.
TEST_F(SceneFixture, ContentLoaderSetsFieldsBeforeCreationAndReportsBadData) {
  Log::SetEchoToStderr(false);
  Log::TakeLines();
  ContentLoader loader(engine);
  // Root's fields name Root/Cam, which comes later in the same data, so paths can be resolved only
  // once the objects exist. The camera field gives an object's path too but has to end up at the
  // VirtualCamera on it.
  Json objects = Json::parse(R"([
    {"name": "Root", "components": [
      {"type": "Linker", "fields": {"number": 5, "inside": {"path": "Root/Cam"}, "camera": {"path": "Root/Cam"}}},
      {"type": "NoSuchType"},
      {"type": "Linker", "fields": {"number": "five", "bogus": 1}}
    ], "children": [{"name": "Cam", "components": [{"type": "VirtualCamera"}]}]}
  ])");
  EXPECT_FALSE(loader.Build(objects, nullptr, "fixture"));
  // The echo setting is shared by the whole process, so it is put back before the first check that
  // could leave the test early.
  Log::SetEchoToStderr(true);
  auto linkers = engine.FindAll<Linker>();
  ASSERT_EQ(linkers.size(), 2u);
  EXPECT_EQ(linkers[0]->number, 5);
  EXPECT_EQ(linkers[0]->created, 1);
  EXPECT_EQ(linkers[0]->inside->Name(), "Cam");
  EXPECT_NE(linkers[0]->camera.Get(), nullptr);
  EXPECT_EQ(linkers[1]->number, 0) << "a refused value changes nothing";
  // One for the unknown type and two from the second Linker: the text given for a number and the
  // key that doesn't exist.
  ASSERT_EQ(loader.Errors().size(), 3u);
  EXPECT_TRUE(Log::Contains("unknown component type \"NoSuchType\""));
  EXPECT_TRUE(Log::Contains("expected an integer"));
  EXPECT_TRUE(Log::Contains("no settable field \"bogus\""));
}

// The first engine goes while the second is current. When the second goes as well, simply
// restoring its predecessor would bring back a destroyed engine; the fixture's own is the newest
// one left.
TEST_F(SceneFixture, TheCurrentEngineIsTheNewestStillAlive) {
  auto first = std::make_unique<Engine>();
  auto second = std::make_unique<Engine>();
  EXPECT_EQ(Engine::Current(), second.get());
  first.reset();  // out of order
  EXPECT_EQ(Engine::Current(), second.get());
  second.reset();
  EXPECT_EQ(Engine::Current(), &engine);
}

// Every change is made twice, on the engine and on a plain list of names, and the two are
// compared. Sibling indexes are checked too, since they must match the position among the roots
// even after holes have closed.
TEST_F(SceneFixture, RootsKeepTheirOrderThroughRemovalsMovesAndTheEngineShuttingDown) {
  std::vector<std::string> trace;  // outlives the engine
  auto own = std::make_unique<Engine>();
  std::vector<std::string> model;
  std::map<std::string, SceneObject*> made;
  auto make = [&](const std::string& name) {
    SceneObject* object = own->CreateObject(name);
    Engine::BuildScope scope(*own);
    object->AddComponent<Farewell>()->trace = &trace;
    // Entries stay here after their object is destroyed and then dangle, so only names still in
    // model may be looked up.
    made[name] = object;
    model.push_back(name);
  };
  // The model drops the name at once but the engine only at the end of the frame, so check is
  // valid only after a Step.
  auto destroy = [&](const std::string& name) {
    own->Destroy(made[name]);
    std::erase(model, name);
  };
  auto check = [&](const char* after) {
    // ASSERT leaves only this lambda. The test goes on after a mismatch, but the index loop, which
    // relies on equal lists, is skipped.
    ASSERT_EQ(RootNames(*own), model) << after;
    for (std::size_t i = 0; i < model.size(); ++i) {
      EXPECT_EQ(made[model[i]]->GetNode().SiblingIndex(), static_cast<int>(i)) << after << ": " << model[i];
    }
  };
  // Enough roots that removing most of them closes the holes several times.
  for (int i = 0; i < 60; ++i) make("R" + std::to_string(i));
  // Takes R0, R3 up to R57, 20 of the 60. R1, R2 and R59, used below, are not among them.
  for (int i = 0; i < 60; i += 3) destroy("R" + std::to_string(i));
  own->Step(1.0f / 60);
  check("every third destroyed");
  made["R1"]->GetNode().SetParent(&made["R2"]->GetNode());
  std::erase(model, "R1");
  check("a root put under another");
  made["R1"]->GetNode().SetParent(nullptr);
  model.push_back("R1");
  check("and back among the roots, last");
  made["R59"]->GetNode().SetSiblingIndex(0);
  std::erase(model, "R59");
  model.insert(model.begin(), "R59");
  check("a root moved first");
  // Takes R4, R7 up to R49, 16 more, leaving 24. Starting at 4 spares R1, which now stands last.
  for (int i = 4; i < 50; i += 3) destroy("R" + std::to_string(i));
  own->Step(1.0f / 60);
  // Adds roots before and after a removal within one frame, so appending has to work while a
  // destroyed root still waits to be taken out.
  make("Late0");
  destroy("R59");
  make("Late1");
  own->Step(1.0f / 60);
  check("most destroyed, some added");
  // Drops the names of the roots destroyed so far, leaving just what the shutdown writes.
  trace.clear();
  own.reset();
  EXPECT_EQ(trace, model) << "the engine going down destroys its roots in order";
}
