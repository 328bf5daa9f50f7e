/*
 * Runs small scenes through the engine and checks which trigger touches are told, to whom and in
 * what order, along with ray casts, box overlaps and falling bodies. Most tests place named
 * volumes, move nodes directly, advance some frames and then compare the names a Toucher has
 * collected. Moves take effect for touches when a frame runs, while the queries see them at once.
 * The expected lists are ordered, so they also hold the rule that volumes are told in the order
 * they joined.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"

using namespace Platform;

namespace {

// Writes down every volume it is told about, with the frame.
class Toucher : public Component {
 public:
  std::vector<std::string> met;
  std::vector<std::int64_t> frames;
  ObjectRef switchOffOnTouch;  // switched off by the first touch, as a pickup that pops

 protected:
  // The name is noted before the target is switched off, so the touch that pops something is
  // itself on record. An empty reference skips the switch; a set one must name an object that has
  // a Collider.
  void OnTriggerEnter(Collider& other) override {
    met.push_back(other.Object().Name());
    frames.push_back(GetEngine().GetTime().frameCount);
    if (SceneObject* target = switchOffOnTouch.Get()) target->GetComponent<Collider>()->SetEnabled(false);
  }
};

// Walks forward as the heroine does: by its node, in the per-frame step.
class Walker : public Component {
 public:
  float speed = 12;

 protected:
  void OnFrame() override {
    GetNode().SetLocalPosition(GetNode().LocalPosition() + Vec3{0, 0, speed * GetEngine().GetTime().deltaTime});
  }
};

// Each test gets a fresh fixture and so a fresh engine, with the physics types registered up
// front. The helpers hand back plain pointers to objects the engine made, so a test must not use
// one after destroying its object.
struct PhysicsFixture : ::testing::Test {
  Engine engine{EngineOptions{{}, 1, true, RegisterPhysicsTypes}};

  // The size is the full extent, centred on the node: size 1 at x 3 spans 2.5 to 3.5. That differs
  // from OverlapBox, which takes half extents.
  SceneObject* Volume(const std::string& name, const Vec3& at, const Vec3& size, bool trigger = true, int layer = 0) {
    SceneObject* object = engine.CreateObject(name);
    object->GetNode().SetLocalPosition(at);
    object->SetLayer(layer);
    auto* collider = object->AddComponent<Collider>();
    collider->SetSize(size);
    collider->isTrigger = trigger;
    return object;
  }
  // A kinematic body with a small trigger volume of the given shape.
  SceneObject* Heroine(const Vec3& at, ColliderShape shape = ColliderShape::Box) {
    SceneObject* object = engine.CreateObject("Heroine");
    object->GetNode().SetLocalPosition(at);
    object->AddComponent<Body>()->isKinematic = true;
    auto* collider = object->AddComponent<Collider>();
    // Box size, radius and height are all set whatever the shape, so box, sphere and capsule alike
    // reach 0.25 from the centre along x and z.
    collider->SetShape(shape);
    collider->SetSize({0.5f, 1, 0.5f});
    collider->SetRadius(0.25f);
    collider->SetHeight(1);
    object->AddComponent<Toucher>();
    return object;
  }
  void Run(int frames, float dt = 1.0f / 60) { engine.Advance(frames, dt); }
};

}  // namespace

TEST_F(PhysicsFixture, AFastBodyNeverTunnelsThroughAThinTrigger) {
  struct Case {
    ColliderShape shape;
    float fps;
    float speed;
  };
  const Case cases[] = {{ColliderShape::Box, 30, 12},     {ColliderShape::Sphere, 30, 12},
                        {ColliderShape::Capsule, 30, 12}, {ColliderShape::Sphere, 10, 12},
                        {ColliderShape::Box, 60, 12},     {ColliderShape::Sphere, 30, 150}};
  for (const Case& c : cases) {
    // An engine per case keeps the line and walker of one case out of the next.
    Engine run{EngineOptions{{}, 1, true, RegisterPhysicsTypes}};
    SceneObject* line = run.CreateObject("Line");
    line->GetNode().SetLocalPosition({0, 0, 5.13f});
    line->AddComponent<Collider>()->SetSize({4, 2, 0.01f});
    SceneObject* heroine = run.CreateObject("Heroine");
    heroine->AddComponent<Body>()->isKinematic = true;
    auto* volume = heroine->AddComponent<Collider>();
    volume->SetShape(c.shape);
    volume->SetSize({0.3f, 1, 0.3f});
    volume->SetRadius(0.15f);
    volume->SetHeight(1);
    auto* toucher = heroine->AddComponent<Toucher>();
    heroine->AddComponent<Walker>()->speed = c.speed;
    // Enough frames for 10 units plus two spare: at 30 fps and 12 units per second that is 25 + 2
    // = 27 frames, or 10.8 units.
    run.Advance(static_cast<int>(c.fps * 10 / c.speed) + 2, 1.0f / c.fps);
    EXPECT_GT(heroine->GetNode().LocalPosition().z, 6) << "the walk must pass the line";
    // Comparing the whole list catches a missed touch and a repeated one alike.
    EXPECT_EQ(toucher->met, std::vector<std::string>{"Line"})
        << "shape " << static_cast<int>(c.shape) << " at " << c.fps << " fps, " << c.speed << " u/s";
  }
}

TEST_F(PhysicsFixture, EnterIsToldOncePerStartOfTouchingAndToBothSides) {
  SceneObject* zone = Volume("Zone", {0, 0, 0}, {2, 2, 2});
  auto* zoneSide = zone->AddComponent<Toucher>();
  SceneObject* heroine = Heroine({0, 0, -5});
  auto* toucher = heroine->GetComponent<Toucher>();
  // The first step takes place with her well apart, so the later touch is a change and not the
  // starting state.
  Run(1);
  EXPECT_TRUE(toucher->met.empty());
  heroine->GetNode().SetLocalPosition({0, 0, -0.5f});
  Run(10);
  EXPECT_EQ(toucher->met.size(), 1u) << "not again while still touching";
  EXPECT_EQ(zoneSide->met, std::vector<std::string>{"Heroine"}) << "the touched side is told too";
  // The step at z -5 is needed: it lets the system see her apart, without which coming back would
  // be the same touch going on.
  heroine->GetNode().SetLocalPosition({0, 0, -5});
  Run(1);
  heroine->GetNode().SetLocalPosition({0, 0, 0.5f});
  Run(1);
  EXPECT_EQ(toucher->met.size(), 2u) << "again after being apart";

  // A step that ends a hair short of a volume's edge, then one inside it: one touch.
  Volume("Gate", {10, 0, 1.25f}, {1, 1, 0.5f});  // an edge along y at x 9.5, z 1
  SceneObject* roller = Heroine({0, 0, -10}, ColliderShape::Sphere);
  const Vec3 edge{9.5f, 0, 1};
  const Vec3 towards = Vec3{1, 0, 1}.Normalized();
  for (float gap : {0.25f, 2e-5f, -0.1f}) {
    // The sphere's centre is put at radius plus gap from the edge, so its surface stands 0.25
    // away, then 0.00002 away, then 0.1 inside. The near miss and the step after it must not be
    // told as two touches.
    roller->GetNode().SetLocalPosition(edge - towards * (0.25f + gap));
    Run(1);
  }
  EXPECT_EQ(roller->GetComponent<Toucher>()->met, std::vector<std::string>{"Gate"});
}

// Covers the ways a volume can be out of play: collider switched off, object destroyed, object
// inactive, and switched off by another touch in the very same step. The last needs the system to
// look again at a volume's state just before telling of it, since both pickups overlap her when
// the step begins.
TEST_F(PhysicsFixture, SwitchedOffOrDestroyedVolumesNeverReport) {
  SceneObject* off = Volume("Off", {0, 0, 0}, {1, 1, 1});
  off->GetComponent<Collider>()->SetEnabled(false);
  engine.Destroy(Volume("Gone", {0, 0, 0}, {1, 1, 1}));
  SceneObject* hidden = Volume("Hidden", {0, 0, 0}, {1, 1, 1});
  hidden->SetActive(false);
  // Two pickups touched in the same step: the first pops the second.
  Volume("First", {0, 0, 0.2f}, {1, 1, 1});
  SceneObject* second = Volume("Second", {0, 0, 0.4f}, {1, 1, 1});
  SceneObject* heroine = Heroine({0, 0, 0});
  auto* toucher = heroine->GetComponent<Toucher>();
  // First joined before Second and so is told first; its touch switches Second off before Second's
  // turn comes.
  toucher->switchOffOnTouch = second;
  Run(3);
  EXPECT_EQ(toucher->met, std::vector<std::string>{"First"});

  // On again while still overlapping: a fresh touch, as after separating.
  second->GetComponent<Collider>()->SetEnabled(true);
  // Cleared so that the new touch does not switch Second off again. First stayed in contact
  // throughout and is not told a second time.
  toucher->switchOffOnTouch = {};
  Run(1);
  EXPECT_EQ(toucher->met, (std::vector<std::string>{"First", "Second"}));
}

// A volume's path is swept only when it plausibly moved along it. Jumping 100 units in one frame
// would be 6000 units per second, so Between at z 50 is not met.
TEST_F(PhysicsFixture, ATeleportOrANewVolumeIsTestedWhereItStandsOnly) {
  Volume("Between", {0, 0, 50}, {4, 2, 0.2f});
  SceneObject* heroine = Heroine({0, 0, 100});
  // One step at z 100 gives her a settled earlier place; without it there would be no jump to
  // judge.
  Run(1);
  heroine->GetNode().SetLocalPosition({0, 0, 0});  // back to the start of the track
  Run(2);
  EXPECT_TRUE(heroine->GetComponent<Toucher>()->met.empty());

  // A volume that appears where the heroine sweeps through in the same frame.
  heroine->GetNode().SetLocalPosition({0, 0, -1});
  // She goes from z 0 to -1 and ends with her near side at -0.75, clear of this volume, which
  // starts at -0.525. Only a sweep could meet it, and a volume new in this frame is not swept
  // against.
  Volume("Behind", {0, 0, -0.5f}, {4, 2, 0.05f});
  Run(1);
  EXPECT_TRUE(heroine->GetComponent<Toucher>()->met.empty());

  // A volume destroyed by itself reports nothing once its frame is over.
  SceneObject* popped = Volume("Popped", {0, 0, 3}, {1, 1, 1});
  // Just the collider is destroyed; its object lives on, so the touch has to vanish with the
  // component.
  engine.Destroy(popped->GetComponent<Collider>());
  Run(1);
  // The way from -1 to 3 also crosses Behind at -0.5. The list stays empty because 4 units in one
  // frame, 240 per second, count as a jump too.
  heroine->GetNode().SetLocalPosition({0, 0, 3});
  Run(2);
  EXPECT_TRUE(heroine->GetComponent<Toucher>()->met.empty());
}

// Two volumes touch only if a body stands behind at least one of them and their layers are not set
// to ignore each other. Left and Right overlap without a body; Ghost stands exactly on her but is
// on layer 8.
TEST_F(PhysicsFixture, VolumesWithoutABodyOrOnIgnoredLayersNeverTouch) {
  SceneObject* left = Volume("Left", {0, 0, 0}, {1, 1, 1});
  auto* leftSide = left->AddComponent<Toucher>();
  Volume("Right", {0.2f, 0, 0}, {1, 1, 1});
  Volume("Ghost", {0, 0, 0}, {1, 1, 1}, true, 8);
  SceneObject* heroine = Heroine({0, 0, 0});
  // Set before the first step, since a touch already told would stay in the lists.
  engine.TryGet<PhysicsSystem>()->IgnoreLayerCollision(0, 8);
  Run(2);
  EXPECT_EQ(leftSide->met, std::vector<std::string>{"Heroine"}) << "Left and Right have no body between them";
  EXPECT_EQ(heroine->GetComponent<Toucher>()->met, (std::vector<std::string>{"Left", "Right"}));
}

// A volume counts as part of a body on an object above it, and the touch is told to components
// beside that body. The test changes that tie without touching the collider: by adding a body
// above, destroying it and moving the volume under another parent.
TEST_F(PhysicsFixture, AVolumeBelongsToTheBodyAboveItNow) {
  Volume("Pickup", {0, 0, 0}, {1, 1, 1});
  SceneObject* group = engine.CreateObject("Group");
  auto* groupSide = group->AddComponent<Toucher>();
  SceneObject* guy = Volume("Guy", {0, 0, 0}, {0.5f, 1, 0.5f});
  guy->GetNode().SetParent(&group->GetNode());
  Run(2);
  EXPECT_TRUE(groupSide->met.empty()) << "no body yet";

  group->AddComponent<Body>()->isKinematic = true;
  Run(1);
  EXPECT_EQ(groupSide->met, std::vector<std::string>{"Pickup"}) << "a body added above the volume";

  engine.Destroy(group->GetComponent<Body>());
  Run(1);
  Vec3 at = guy->GetNode().LocalPosition();
  // Out to x 5 and back, with a step at each place, would make a fresh touch if the volume still
  // had a body.
  guy->GetNode().SetLocalPosition({5, at.y, at.z});
  Run(1);
  guy->GetNode().SetLocalPosition({0, at.y, at.z});
  Run(1);
  EXPECT_EQ(groupSide->met.size(), 1u) << "its body is gone";

  SceneObject* carrier = Heroine({0, 0, 0});
  // Her own volume stands on Pickup as well; with it off, the touch can only come from Guy, now
  // below her.
  carrier->GetComponent<Collider>()->SetEnabled(false);
  guy->GetNode().SetParent(&carrier->GetNode());
  Run(1);
  EXPECT_EQ(carrier->GetComponent<Toucher>()->met, std::vector<std::string>{"Pickup"}) << "moved under another body";
}

// Rays start at height 1 in the middle of four targets. Mask 512 is 1 << 9, layer 9 alone.
// Expected distances run to the near surface: Wall9 at x -3 with size 1 gives 2.5, Gate9 gives 4 -
// 0.1 = 3.9, and the ball of radius 1 at z -4 gives 3.
TEST_F(PhysicsFixture, RayCastsRespectMaskLengthAndTriggers) {
  Volume("Wall9", {-3, 1, 0}, {1, 4, 4}, false, 9);
  Volume("Wall0", {3, 1, 0}, {1, 4, 4}, false, 0);
  Volume("Gate9", {0, 1, 4}, {4, 4, 0.2f}, true, 9);
  SceneObject* ball = Volume("Ball9", {0, 1, -4}, {1, 1, 1}, false, 9);
  ball->GetComponent<Collider>()->SetShape(ColliderShape::Sphere);
  ball->GetComponent<Collider>()->SetRadius(1);
  PhysicsSystem& physics = PhysicsSystem::Of(engine);
  struct Case {
    Vec3 direction;
    float length;
    std::uint32_t mask;
    QueryTriggers triggers;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  const Case cases[] = {
      {{-1, 0, 0}, 10, 512, QueryTriggers::Default, "Wall9", 2.5f},
      {{-1, 0, 0}, 2.4f, 512, QueryTriggers::Default, nullptr, 0},  // too short
      {{1, 0, 0}, 10, 512, QueryTriggers::Default, nullptr, 0},     // Wall0 is off the mask
      {{1, 0, 0}, 10, kAllLayers, QueryTriggers::Default, "Wall0", 2.5f},
      {{0, 0, 1}, 10, 512, QueryTriggers::Default, "Gate9", 3.9f},
      {{0, 0, 1}, 10, 512, QueryTriggers::Ignore, nullptr, 0},
      {{0, 0, -1}, 10, 512, QueryTriggers::Default, "Ball9", 3},
      {{0, 0, -3}, 10, 512, QueryTriggers::Default, "Ball9", 3},  // the direction need not be unit length
  };
  Vec3 origin{0, 1, 0};
  for (const Case& c : cases) {
    RaycastHit hit;
    bool found = physics.Raycast(origin, c.direction, c.length, hit, c.mask, c.triggers);
    std::string label = std::string(c.expected ? c.expected : "none") + " along " + std::to_string(c.direction.x) +
                        "," + std::to_string(c.direction.z) + " mask " + std::to_string(c.mask);
    // An assertion, because the lines below read hit.collider, which a wrong miss would not have
    // filled in.
    ASSERT_EQ(found, c.expected != nullptr) << label;
    if (!found) continue;
    EXPECT_EQ(hit.collider->Object().Name(), c.expected) << label;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << label;
    EXPECT_NEAR((hit.point - origin).Length(), c.distance, 1e-3f) << label;
    // Each target is struck head on, so the normal is exactly opposite to the ray and the dot
    // product is -1.
    EXPECT_NEAR(Vec3::Dot(hit.normal, c.direction.Normalized()), -1, 1e-3f) << label << ": faces the ray";
  }
  RaycastHit inside;
  // The ray starts at the middle of Wall9 and, being 1 long, also ends within it, as the wall
  // reaches to z 2.
  EXPECT_FALSE(physics.Raycast({-3, 1, 0}, {0, 0, 1}, 1, inside, 512)) << "a ray starting inside misses that volume";
  // The refused zero direction logs a message; echoing is off meanwhile to keep an expected
  // message out of the test output.
  Log::SetEchoToStderr(false);
  EXPECT_FALSE(physics.Raycast(origin, {0, 0, 0}, 10, inside));
  EXPECT_TRUE(Log::Contains("non-zero direction"));
  Log::SetEchoToStderr(true);
}

// The queried box takes half extents, so it ends at x 2 and y 2. Corner, turned by 45 degrees,
// reaches in to 2.6 - 0.707 = 1.893 and is found, while Flat at the same distance ends at 2.1 and
// is not.
TEST_F(PhysicsFixture, BoxOverlapFindsEveryLiveVolumeTouchingIt) {
  Volume("Near", {2.4f, 0, 0}, {1, 1, 1});  // face at 1.9: inside
  Volume("Far", {4, 0, 0}, {1, 1, 1});      // out of reach
  Volume("Corner", {2.6f, 0, 0}, {1, 1, 1})->GetNode().SetLocalRotation(Quat::FromEuler({0, 0, 45}));  // a corner pokes in
  Volume("Flat", {0, 2.6f, 0}, {1, 1, 1});  // the same, unturned
  SceneObject* ball = Volume("Ball", {0, 0, 2.7f}, {1, 1, 1}, false, 3);
  // The radius stays at its default, and the queries below depend on it: with 0.5 the ball begins
  // at z 2.2, inside a box ending at 2.25 and outside one ending at 2.1.
  ball->GetComponent<Collider>()->SetShape(ColliderShape::Sphere);
  Volume("Off", {0, 0, 0}, {1, 1, 1})->GetComponent<Collider>()->SetEnabled(false);
  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> out;
    for (Collider* each : found) out.push_back(each->Object().Name());
    return out;
  };
  PhysicsSystem& physics = PhysicsSystem::Of(engine);
  EXPECT_EQ(names(physics.OverlapBox({0, 0, 0}, {2, 2, 2.25f})), (std::vector<std::string>{"Near", "Corner", "Ball"}));
  // Near and Corner still overlap here but are on layer 0, which the mask leaves out.
  EXPECT_EQ(names(physics.OverlapBox({0, 0, 0}, {2, 2, 2.25f}, {}, 1u << 3)), std::vector<std::string>{"Ball"});
  EXPECT_EQ(names(physics.OverlapBox({0, 0, 0}, {2, 2, 2.1f})), (std::vector<std::string>{"Near", "Corner"}));
}

// Queries must not answer from places stored at the last step. After settling, volumes are moved
// through a parent, resized, added and switched off, and each change has to show in the next query
// with no frame run in between.
TEST_F(PhysicsFixture, QueriesBetweenStepsSeeVolumesWhereTheyStandNow) {
  Volume("A", {0, 0, 10}, {1, 1, 1});
  SceneObject* holder = engine.CreateObject("Holder");
  SceneObject* b = Volume("B", {0, 0, 20}, {1, 1, 1});
  b->GetNode().SetParent(&holder->GetNode());
  SceneObject* c = Volume("C", {0, 0, 30}, {1, 1, 1});
  Run(3);  // all of them settled and standing still
  PhysicsSystem& physics = PhysicsSystem::Of(engine);
  auto at = [&](float z) {
    std::vector<std::string> out;
    for (Collider* each : physics.OverlapBox({0, 0, z}, {1, 1, 1})) out.push_back(each->Object().Name());
    return out;
  };
  EXPECT_EQ(at(10), std::vector<std::string>{"A"});
  // Only the parent is written: B's own values stay the same while its place becomes 20 - 19.7 =
  // 0.3.
  holder->GetNode().SetLocalPosition({0, 0, -19.7f});
  EXPECT_EQ(at(0), std::vector<std::string>{"B"}) << "moved through its parent";
  EXPECT_TRUE(at(20).empty()) << "and gone from where it stood";
  // A depth of 21 around z 10 brings A's near end to -0.5, ahead of B at -0.2 and D at 0, which
  // the ray below relies on.
  engine.FindByPath("A")->GetComponent<Collider>()->SetSize({1, 1, 21});
  Volume("D", {0, 0, 0.5f}, {1, 1, 1});
  EXPECT_EQ(at(0), (std::vector<std::string>{"A", "B", "D"})) << "grown, moved and new, in joining order";
  c->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_TRUE(at(30).empty());
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, -5}, {0, 0, 1}, 10, hit));
  EXPECT_EQ(hit.collider->Object().Name(), "A") << "its grown end is the nearest";
  Run(1);
  EXPECT_EQ(at(0), (std::vector<std::string>{"A", "B", "D"})) << "the same once stepped";
}

// The ground's top is at y 0, so a body at rest stands at half its collider's height, 0.5 for the
// default size. 120 frames are two seconds, in which a velocity of 1 along x gives 2, with no
// slowing on the ground. The kinematic twin has the same velocity and gravity flag and must ignore
// both.
TEST_F(PhysicsFixture, SimulatedBodiesFallAndStopOnSolidsKinematicOnesStayPut) {
  Volume("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  auto faller = [&](const std::string& name, float x, bool kinematic) {
    SceneObject* object = engine.CreateObject(name);
    object->GetNode().SetLocalPosition({x, 3, 0});
    auto* body = object->AddComponent<Body>();
    body->isKinematic = kinematic;
    body->useGravity = true;
    body->velocity = {1, 0, 0};
    object->AddComponent<Collider>()->isTrigger = false;
    return object;
  };
  SceneObject* simulated = faller("Simulated", 0, false);
  SceneObject* kinematic = faller("Kinematic", 5, true);
  Run(120);
  EXPECT_NEAR(simulated->GetNode().Position().y, 0.5f, 1e-2f) << "rests on the ground";
  EXPECT_NEAR(simulated->GetNode().Position().x, 2, 1e-2f) << "slides on at its own speed";
  EXPECT_EQ(kinematic->GetNode().Position(), (Vec3{5, 3, 0}));

  engine.SetTimeScale(0);
  Vec3 before = simulated->GetNode().Position();
  Run(30);
  // Compared exactly: with time stopped the place must not drift by even a rounding error.
  EXPECT_EQ(simulated->GetNode().Position(), before) << "no steps while time stands still";
}

// Plays one randomly laid out run twice in separate engines and wants identical results. Touch
// names, frame numbers and the final place are compared without tolerance, so state leaking
// between runs or an order that depends on memory addresses would show.
TEST_F(PhysicsFixture, TheSameRunGivesTheSameContactsAndPlaces) {
  auto play = [](std::vector<std::int64_t>& frames) {
    Engine run{EngineOptions{{}, 9, true, RegisterPhysicsTypes}};
    for (int i = 0; i < 40; ++i) {
      SceneObject* pickup = run.CreateObject("Pickup" + std::to_string(i));
      // Braced values are evaluated left to right, so x is drawn before z on each compiler.
      // Passing the draws as ordinary function arguments would lose that guarantee.
      pickup->GetNode().SetLocalPosition({run.GetRandom().Range(-3.0f, 3.0f), 0.5f, run.GetRandom().Range(1.0f, 60.0f)});
      pickup->AddComponent<Collider>()->SetSize({0.6f, 0.6f, 0.05f});
    }
    SceneObject* ground = run.CreateObject("Ground");
    ground->GetNode().SetLocalPosition({0, -0.5f, 30});
    auto* floor = ground->AddComponent<Collider>();
    floor->SetSize({10, 1, 80});
    floor->isTrigger = false;
    SceneObject* runner = run.CreateObject("Runner");
    runner->GetNode().SetLocalPosition({0, 2, 0});
    auto* body = runner->AddComponent<Body>();
    body->useGravity = true;
    body->velocity = {0.3f, 0, 13};
    auto* volume = runner->AddComponent<Collider>();
    volume->SetShape(ColliderShape::Capsule);
    volume->isTrigger = false;
    auto* toucher = runner->AddComponent<Toucher>();
    // Uneven frame times mix long and short steps. 240 of them add up to about 7.3 seconds, enough
    // at 13 units per second to pass the last pickup at 60.
    const float dts[] = {1.0f / 60, 1.0f / 30, 0.05f, 1.0f / 45};
    for (int i = 0; i < 240; ++i) run.Step(dts[i % 4]);
    frames = toucher->frames;
    return std::make_pair(toucher->met, runner->GetNode().Position());
  };
  std::vector<std::int64_t> firstFrames;
  std::vector<std::int64_t> secondFrames;
  auto first = play(firstFrames);
  auto second = play(secondFrames);
  // Guards against two empty runs agreeing with each other.
  EXPECT_GT(first.first.size(), 3u) << "the run should meet some pickups";
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(firstFrames, secondFrames);
  EXPECT_EQ(first.second, second.second) << "bit for bit";
}

// Telling order is joining order, not distance along the path: A is reached first at z 10, yet C
// joined earlier and is told earlier. Long spans z -50 to 50, so a search by centre or starting
// edge alone could miss it.
TEST_F(PhysicsFixture, FarVolumesAreSkippedButEveryMetVolumeIsToldInJoiningOrder) {
  // Joined out of track order; one long strip begins far behind her.
  Volume("C", {0, 0, 30}, {20, 2, 0.2f});
  Volume("A", {0, 0, 10}, {20, 2, 0.2f});
  Volume("Long", {0, 0, 0}, {2, 2, 100});
  Volume("B", {0, 0, 20}, {20, 2, 0.2f});
  Volume("Far", {0, 0, 500}, {20, 2, 0.2f});
  // At x 5 she stands beside Long, whose side is at x 1, so that touch also begins in the swept
  // step.
  SceneObject* heroine = Heroine({5, 0, 0});
  Run(1);
  heroine->GetNode().SetLocalPosition({0, 0, 35});  // one swept step through A, B, C and onto Long
  // The long frame makes it 35 / 0.25 = 140 units per second, slow enough to be swept; within 1/60
  // second the same move would count as a jump.
  Run(1, 0.25f);
  EXPECT_EQ(heroine->GetComponent<Toucher>()->met, (std::vector<std::string>{"C", "A", "Long", "B"}));
}

// Leaving and joining again before a step must not put the volume on the books twice, or one
// contact would be told as two.
TEST_F(PhysicsFixture, AVolumeSwitchedOffAndOnWithinAFrameIsTrackedOnce) {
  SceneObject* zone = Volume("Zone", {0, 0, 5}, {2, 2, 2});
  SceneObject* heroine = Heroine({0, 0, 0});
  Run(1);
  auto* collider = zone->GetComponent<Collider>();
  collider->SetEnabled(false);
  collider->SetEnabled(true);
  heroine->GetNode().SetLocalPosition({0, 0, 5});
  Run(1);
  EXPECT_EQ(heroine->GetComponent<Toucher>()->met, std::vector<std::string>{"Zone"});
}

// Compares the system with a plain model over 120 frames. Each frame moves the volumes, sometimes
// destroys, adds or toggles one, predicts from the places alone who newly stands on her, and then
// steps. The model's joined list gives the expected order.
TEST_F(PhysicsFixture, TheSweepOrderFollowsVolumesThatMoveLeaveAndComeBack) {
  // No sweeping: each volume either stands on her or well away, so who is
  // told in a step is plain from the places alone.
  PhysicsSystem::Of(engine).SetMaxSweepSpeed(0);
  SceneObject* heroine = Heroine({0, 0, 0});
  auto* toucher = heroine->GetComponent<Toucher>();
  std::vector<SceneObject*> volumes;  // null once destroyed
  std::vector<bool> wasOn;
  std::vector<std::size_t> joined;  // a volume switched back on joins again at the end
  auto join = [&] {
    joined.push_back(volumes.size());
    volumes.push_back(Volume("V" + std::to_string(volumes.size()), {0, 0, 50}, {1, 1, 1}));
    wasOn.push_back(false);
  };
  for (int i = 0; i < 40; ++i) join();
  // A generator of its own with a fixed seed makes each run of the test follow the same course.
  Random random(7);
  for (int frame = 0; frame < 120; ++frame) {
    // Small shuffles mostly; every 10th frame all of them jump anywhere.
    bool jump = frame % 10 == 0;
    for (SceneObject* volume : volumes) {
      if (volume == nullptr) continue;
      Vec3 at = volume->GetNode().LocalPosition();
      float z = jump ? random.Range(-60.0f, 60.0f) : at.z + random.Range(-3.0f, 3.0f);
      // Exactly 0 means standing on her, which lets the model compare with ==. Others are pushed
      // out to at least 2, well beyond the 0.5 + 0.25 = 0.75 at which the two boxes meet.
      if (random.Range(0, 8) == 0) z = 0;
      else if (std::abs(z) < 2) z = z < 0 ? -2 : 2;
      volume->GetNode().SetLocalPosition({0, 0, z});
    }
    if (frame % 17 == 5) {
      // Usable as an index because the upper bound is left out. A slot that is already empty may
      // be drawn, and then nothing happens.
      std::size_t gone = static_cast<std::size_t>(random.Range(0, static_cast<int>(volumes.size())));
      if (volumes[gone] != nullptr) engine.Destroy(volumes[gone]);
      volumes[gone] = nullptr;
    }
    if (frame % 13 == 3) join();
    auto* flicker = volumes[7] != nullptr ? volumes[7]->GetComponent<Collider>() : nullptr;
    // Volume 7 is on for three frames and off for three. Coming back moves it to the end of the
    // joining order, even if it stands where it stood before.
    if (flicker != nullptr && flicker->IsEnabled() != (frame % 6 < 3)) {
      flicker->SetEnabled(!flicker->IsEnabled());
      if (flicker->IsEnabled()) {
        std::erase(joined, 7u);
        joined.push_back(7);
      }
    }

    std::vector<std::string> expected;
    for (std::size_t i : joined) {
      bool live = volumes[i] != nullptr && volumes[i]->GetComponent<Collider>()->IsActiveAndEnabled();
      bool on = live && volumes[i]->GetNode().LocalPosition().z == 0;
      if (on && !wasOn[i]) expected.push_back(volumes[i]->Name());
      // Updated for volumes that are off or gone as well, so one that comes back on top of her
      // counts as a new touch.
      wasOn[i] = on;
    }
    toucher->met.clear();
    Run(1);
    // Stops at the first wrong frame, as later ones would mostly repeat the same mistake.
    ASSERT_EQ(toucher->met, expected) << "frame " << frame;
  }
}

// A volume that has stood still must be noticed when something other than its own node's place
// changes. It waits at z 3, out of her reach, and each case brings it over: a depth of 7 reaches 3
// - 3.5 = -0.5, a parent at -3 puts it at 0, a parent scale of 0.05 puts it at 0.15.
TEST_F(PhysicsFixture, AStillVolumeIsMetOnceItsOwnValuesOrItsParentBringItOver) {
  struct Case {
    std::string name;
    std::function<void(SceneObject& holder, Collider& volume)> change;
  };
  auto writeSize = [](SceneObject& holder, Collider& v) {
    const ClassInfo* info = holder.GetEngine().Types().ClassOf(v);
    ASSERT_NE(info, nullptr);
    // Writes the size through the type's field description instead of SetSize, so the change has
    // to be noticed on that route too. An empty string means the write was accepted.
    EXPECT_EQ(info->FindField("size")->set(info->cast(&v), Json::array({1, 1, 7}), {&holder.GetEngine(), {}}), "");
  };
  const std::vector<Case> cases = {
      {"grown", [](SceneObject&, Collider& v) { v.SetSize({1, 1, 7}); }},
      {"centre moved", [](SceneObject&, Collider& v) { v.SetCenter({0, 0, -3}); }},
      {"made a sphere", [](SceneObject&, Collider& v) {
         v.SetShape(ColliderShape::Sphere);
         v.SetRadius(3.2f);
       }},
      {"made a capsule along z", [](SceneObject&, Collider& v) {
         v.SetShape(ColliderShape::Capsule);
         v.SetRadius(0.5f);
         v.SetHeight(7);
         v.SetDirection(CapsuleAxis::Z);
       }},
      {"parent moved", [](SceneObject& holder, Collider&) { holder.GetNode().SetLocalPosition({0, 0, -3}); }},
      {"parent scaled", [](SceneObject& holder, Collider&) { holder.GetNode().SetLocalScale({1, 1, 0.05f}); }},
      {"grandparent moved", [](SceneObject& holder, Collider&) {
         holder.GetNode().Parent()->SetLocalPosition({0, 0, -3});
       }},
      // Read in between, so the volume's node is fresh again before the
      // second move: the step must still see where it ends up.
      {"parent moved twice, read between", [](SceneObject& holder, Collider& v) {
         holder.GetNode().SetLocalPosition({0, 0, 40});
         (void)v.GetNode().Position();
         holder.GetNode().SetLocalPosition({0, 0, -3});
       }},
      {"put under a parent standing elsewhere", [](SceneObject& holder, Collider& v) {
         SceneObject* elsewhere = holder.GetEngine().CreateObject("Elsewhere");
         elsewhere->GetNode().SetLocalPosition({0, 0, -3});
         // The case needs the local z of 3 to be kept, so that under a parent at -3 the volume
         // lands on 0.
         v.GetNode().SetParent(&elsewhere->GetNode(), false);
       }},
      {"size written as data, as the automation does", writeSize},
  };
  for (const Case& c : cases) {
    Engine run{EngineOptions{{}, 1, true, RegisterPhysicsTypes}};
    SceneObject* grand = run.CreateObject("Grand");
    SceneObject* holder = run.CreateObject("Holder", &grand->GetNode());
    SceneObject* piece = run.CreateObject("Piece", &holder->GetNode());
    piece->GetNode().SetLocalPosition({0, 0, 3});
    auto* volume = piece->AddComponent<Collider>();
    SceneObject* heroine = run.CreateObject("Heroine");
    heroine->AddComponent<Body>()->isKinematic = true;
    heroine->AddComponent<Collider>()->SetSize({0.5f, 1, 0.5f});
    auto* toucher = heroine->AddComponent<Toucher>();
    // Three frames let the volume settle as standing still before the change; the check after them
    // proves that the touch comes from the change.
    run.Advance(3, 1.0f / 60);
    ASSERT_TRUE(toucher->met.empty()) << c.name;
    c.change(*holder, *volume);
    run.Advance(1, 1.0f / 60);
    EXPECT_EQ(toucher->met, std::vector<std::string>{"Piece"}) << c.name;
  }
}

// One object carries several colliders that leave, rejoin, are destroyed or are added in the frame
// in which it moves. Of six, four remain live, and each is told under the same name. Sweeping is
// off, so only the final place counts.
TEST_F(PhysicsFixture, EveryLiveVolumeOfAMovedObjectIsMetWhicheverLeftOrJoinedThatFrame) {
  PhysicsSystem::Of(engine).SetMaxSweepSpeed(0);
  SceneObject* heroine = Heroine({0, 0, 0});
  auto* toucher = heroine->GetComponent<Toucher>();
  SceneObject* multi = Volume("Multi", {0, 0, 20}, {1, 1, 1});
  auto* off = multi->GetComponent<Collider>();
  // Two left alone: found through the object's move only.
  multi->AddComponent<Collider>();
  multi->AddComponent<Collider>();
  auto* rejoined = multi->AddComponent<Collider>();
  auto* destroyed = multi->AddComponent<Collider>();
  Run(1);
  off->SetEnabled(false);
  rejoined->SetEnabled(false);
  rejoined->SetEnabled(true);
  engine.Destroy(destroyed);
  multi->AddComponent<Collider>();
  multi->GetNode().SetLocalPosition({0, 0, 0});
  Run(1);
  EXPECT_EQ(toucher->met, (std::vector<std::string>{"Multi", "Multi", "Multi", "Multi"}))
      << "the two left alone, the one that came back and the new one";

  // A later object in the same slot is found by its own moves only.
  std::uint32_t slot = multi->Id().index;
  engine.Destroy(multi);
  // Lets the destruction finish, so that the slot is free for the next object.
  Run(1);
  SceneObject* reborn = Volume("Reborn", {0, 0, 20}, {1, 1, 1});
  // The rest proves something only if the slot really is reused, so the test stops here if it is
  // not.
  ASSERT_EQ(reborn->Id().index, slot);
  // Lets the new volume settle at z 20, so that it must be found through its later move and not as
  // a newcomer.
  Run(1);
  reborn->GetNode().SetLocalPosition({0, 0, 0});
  toucher->met.clear();
  Run(1);
  EXPECT_EQ(toucher->met, std::vector<std::string>{"Reborn"});
}
