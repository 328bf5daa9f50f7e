// Scene and level files as any bytes, through the content loader: parsed as a
// scene file and, when that is JSON, built as objects and as a level template.
#include <memory>

#include "FuzzSupport.h"
#include "core/GameRegistry.h"
#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<Platform::Engine> engine = [] {
    GlamDashFuzz::Scratch();
    Platform::EngineOptions options;
    options.registerTypes = GlamDash::RegisterGameTypes;
    return std::make_unique<Platform::Engine>(std::move(options));
  }();
  const std::filesystem::path file = GlamDashFuzz::Scratch() / "content.json";
  GlamDashFuzz::WriteFile(file, data, size);
  Platform::ContentLoader loader(*engine);
  loader.LoadScene(file);
  if (Platform::SceneObject* made = loader.LoadTemplate(file)) engine->Destroy(made);
  for (Platform::SceneObject* root : engine->RootObjects()) engine->Destroy(root);
  engine->Step(1.0f / 60);
  Platform::Log::TakeLines();
  return 0;
}
