/*
 * Registers the loading and game scenes, each read from the JSON file of the same name under the
 * content folder's scenes directory.
 */
#include "content/GameScenes.h"

#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"

namespace GlamDash {

namespace {

void RegisterFromFile(Platform::Engine& engine, const std::string& name) {
  const std::filesystem::path file = Platform::ContentLoader::ContentDir() / "scenes" / (name + ".json");
  // The path is captured by value because the callback can run after this function has returned.
  engine.RegisterScene(
      name,
      [file](Platform::Engine& target) {
        Platform::ContentLoader loader(target);
        loader.LoadScene(file);
      },
      file);
}

}  // namespace

void RegisterGameScenes(Platform::Engine& engine) {
  RegisterFromFile(engine, kLoadingScene);
  RegisterFromFile(engine, kGameScene);
}

}  // namespace GlamDash
