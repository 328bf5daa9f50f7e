#include "content/GameScenes.h"

#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"

namespace GlamDash {

namespace {

void RegisterFromFile(Platform::Engine& engine, const std::string& name) {
  engine.RegisterScene(name, [name](Platform::Engine& target) {
    Platform::ContentLoader loader(target);
    loader.LoadScene(Platform::ContentLoader::ContentDir() / "scenes" / (name + ".json"));
  });
}

}  // namespace

void RegisterGameScenes(Platform::Engine& engine) {
  RegisterFromFile(engine, kLoadingScene);
  RegisterFromFile(engine, kGameScene);
}

}  // namespace GlamDash
