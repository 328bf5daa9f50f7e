#include <benchmark/benchmark.h>

#include <string>

#include "platform/scene/Engine.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsTypes.h"

namespace {

using namespace Platform;

// A track of pickups and side walls, and the heroine's body running along it.
struct Track {
  Engine engine{EngineOptions{{}, 3, true, RegisterPhysicsTypes}};
  SceneObject* heroine = nullptr;

  // depth: parents above every pickup (a level, its group, a row...).
  explicit Track(int pickups, int depth = 0) {
    Node* under = nullptr;
    for (int level = 0; level < depth; ++level) {
      SceneObject* parent = engine.CreateObject("Parent" + std::to_string(level), under);
      parent->GetNode().SetLocalPosition({0, 0, 1});
      under = &parent->GetNode();
    }
    for (int i = 0; i < pickups; ++i) {
      SceneObject* pickup = engine.CreateObject("Pickup" + std::to_string(i), under);
      pickup->GetNode().SetLocalPosition({engine.GetRandom().Range(-4.0f, 4.0f), 0.5f,
                                          engine.GetRandom().Range(0.0f, 200.0f)});
      pickup->AddComponent<Collider>()->SetSize({0.8f, 0.8f, 0.2f});
      if (i % 10 != 0) continue;
      SceneObject* wall = engine.CreateObject("Wall" + std::to_string(i));
      wall->SetLayer(9);
      wall->GetNode().SetLocalPosition({6, 1, static_cast<float>(i)});
      auto* solid = wall->AddComponent<Collider>();
      solid->SetSize({1, 2, 4});
      solid->isTrigger = false;
    }
    heroine = engine.CreateObject("Heroine");
    heroine->AddComponent<Body>();
    auto* volume = heroine->AddComponent<Collider>();
    volume->SetShape(ColliderShape::Capsule);
  }
};

// One frame of the run: the heroine moves, physics steps and tells.
void BM_PhysicsFrame(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  float z = 0;
  for (auto _ : state) {
    z = z > 200 ? 0 : z + 0.2f;
    track.heroine->GetNode().SetLocalPosition({0, 0.5f, z});
    track.engine.Step(1.0f / 60);
  }
}
BENCHMARK(BM_PhysicsFrame)->Arg(100)->Arg(1000);

// The same with every pickup three parents deep, as a level's are.
void BM_PhysicsFrameNested(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)), 3);
  float z = 0;
  for (auto _ : state) {
    z = z > 200 ? 0 : z + 0.2f;
    track.heroine->GetNode().SetLocalPosition({0, 0.5f, z});
    track.engine.Step(1.0f / 60);
  }
}
BENCHMARK(BM_PhysicsFrameNested)->Arg(100)->Arg(1000);

// Building a level's volumes: each joins the physics as it is enabled.
void BM_AddVolumes(benchmark::State& state) {
  for (auto _ : state) {
    Track track(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(track.heroine);
  }
}
BENCHMARK(BM_AddVolumes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The steering probes: two masked rays each moved sample.
void BM_SideProbes(benchmark::State& state) {
  Track track(static_cast<int>(state.range(0)));
  PhysicsSystem& physics = PhysicsSystem::Of(track.engine);
  // In the game the probes come after physics has stepped the frame.
  track.engine.Step(1.0f / 60);
  float z = 0;
  for (auto _ : state) {
    z = z > 200 ? 0 : z + 0.2f;
    RaycastHit hit;
    benchmark::DoNotOptimize(physics.Raycast({0, 1, z}, {-1, 0, 0}, 4, hit, 1u << 9));
    benchmark::DoNotOptimize(physics.Raycast({0, 1, z}, {1, 0, 0}, 4, hit, 1u << 9));
  }
}
BENCHMARK(BM_SideProbes)->Arg(100)->Arg(1000);

}  // namespace
