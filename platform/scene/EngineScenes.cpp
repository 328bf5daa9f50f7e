// The engine's scenes: composing, loading in the background, unloading, shutting down.

#include "platform/scene/Engine.h"

#include <algorithm>

#include "platform/diagnostics/Log.h"
#include "platform/scene/ContentLoader.h"

namespace Platform {

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneComposer composer, std::filesystem::path file,
                           std::filesystem::path contentDir) {
  // Registering a name again replaces its composer and file. Both maps are filled together, so a
  // name HasScene accepts also has an entry in sceneFiles.
  composers[name] = std::move(composer);
  if (contentDir.empty()) contentDir = ContentLoader::ContentDir();
  sceneFiles[name] = SceneFile{std::move(file), std::move(contentDir)};
}

bool Engine::HasScene(const std::string& name) const { return composers.count(name) != 0; }

std::vector<std::string> Engine::LoadedSceneNames() const {
  std::vector<std::string> names;
  for (const auto& [id, scene] : scenes) {
    // Scenes with an id of 0 or below are not counted as loaded, and UnloadScenes leaves them
    // standing.
    if (id > 0) names.push_back(scene.name);
  }
  return names;
}

bool Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("no scene named \"" + name + "\" is registered");
    return false;
  }
  // There is room for one name: a second call before the switch replaces the first.
  pendingScene = name;
  // Only the very first scene comes at once: any later switch waits for the
  // end of a frame, so it never pulls the scene from under running code.
  if (!inFrame && LoadedSceneNames().empty()) ActivatePendingScene();
  return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto operation = std::make_shared<AsyncOperation>(name);
  if (!HasScene(name)) {
    Log::Error("no scene named \"" + name + "\" is registered");
    return operation;  // never progresses, never activates
  }
  asyncLoads.push_back(operation);
  // Reading ahead is optional: a scene registered without a file is still loaded, just not
  // prefetched.
  if (const SceneFile& scene = sceneFiles[name]; !scene.file.empty()) prefetch.Start(scene.file, scene.contentDir);
  return operation;
}

void Engine::StepAsyncLoads() {
  // Composition is instant here; progress climbs over a few frames so the
  // loading screen behaves as it does on a phone.
  constexpr float kProgressPerFrame = 0.25f;
  for (const auto& operation : asyncLoads) {
    if (operation->done) continue;
    operation->progress = std::min(0.9f, operation->progress + kProgressPerFrame);
    // Starting from 0, an operation shows 0.25, 0.5, 0.75 and then 0.9 on its fourth frame. There
    // it stays until activation is allowed and no other scene is pending; when two are ready
    // together, the first in the list goes and the other waits for a later frame.
    if (operation->progress >= 0.9f && operation->allowActivation && pendingScene.empty()) {
      pendingScene = operation->sceneName;
    }
  }
}

// The name is taken out before anything runs, so a LoadScene called from a callback during the
// switch leaves a new pending name for a later activation and isn't wiped.
void Engine::ActivatePendingScene() {
  if (pendingScene.empty()) return;
  std::string name;
  name.swap(pendingScene);
  UnloadScenes();
  ComposeScene(name);
  // Completes every operation for this scene, even when the switch came from a plain LoadScene.
  for (const auto& operation : asyncLoads) {
    if (operation->sceneName == name && !operation->done) {
      operation->progress = 1;
      operation->done = true;
    }
  }
  std::erase_if(asyncLoads, [](const auto& operation) { return operation->done; });
}

void Engine::UnloadScenes() {
  // Ids are copied first, since destroying a root changes the list it stands in.
  std::vector<HandleId> roots;
  for (const auto& [id, scene] : scenes) {
    if (id <= 0) continue;
    for (Node* root : scene.roots) roots.push_back(root->Object().Id());
  }
  for (const HandleId& id : roots) {
    if (SceneObject* object = ResolveObject(id)) DestroyNow(*object);
  }
  ProcessDestroyQueue();
  // A scene that gained new roots during the teardown is kept, so those objects still belong to a
  // scene.
  std::erase_if(scenes, [](const auto& entry) { return entry.first > 0 && entry.second.roots.empty(); });
  activeScene = 0;
}

void Engine::ComposeScene(const std::string& name) {
  int id = nextSceneId++;
  scenes[id] = Scene{id, name, {}};
  activeScene = id;
  buildingScene = id;
  // While the composer runs, added components only collect in the batch. The flush comes once the
  // whole scene stands and buildingScene is reset, so the first OnCreate can already find every
  // object the composer made. Inside an outer batch, the flush is left to that one.
  ++batchDepth;
  composers[name](*this);
  prefetch.Drop();
  --batchDepth;
  buildingScene = 0;
  if (batchDepth == 0) FlushBatch();
}

void Engine::Shutdown() {
  if (shutDown) return;
  // Set ahead of the teardown, while shutDown follows only after it. The preferences close last,
  // so OnDestroy callbacks run while they are still open.
  shuttingDown = true;
  // Components torn down now may still create objects; a few passes catch them.
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<HandleId> roots;
    for (SceneObject* root : RootObjects()) roots.push_back(root->Id());
    if (roots.empty()) break;
    for (const HandleId& id : roots) {
      if (SceneObject* object = ResolveObject(id)) DestroyNow(*object);
    }
    ProcessDestroyQueue();
  }
  DropEverything();
  shutDown = true;
  prefs.Close();
}

// The abrupt end: preferences are abandoned and objects dropped without going through DestroyNow,
// so its OnDisable and OnDestroy calls don't happen.
void Engine::Kill() {
  if (shutDown) return;
  prefs.Abandon();
  DropEverything();
  shutDown = true;
}

// Sequences go first, so a suspended coroutine's locals are destroyed while the objects they may
// refer to still exist. Unlike UnloadScenes, this takes the roots of every scene, whatever its id.
void Engine::DropEverything() {
  for (auto& running : sequences) CancelSequence(*running);
  sequences.clear();
  std::vector<HandleId> roots;
  for (const auto& [id, scene] : scenes) {
    for (Node* root : scene.roots) roots.push_back(root->Object().Id());
  }
  for (const HandleId& id : roots) {
    if (SceneObject* object = ResolveObject(id)) RemoveObject(*object);
  }
  firstFrameQueue.clear();
  frameOrder.clear();
  destroyQueue.clear();
  componentDestroyQueue.clear();
}

}  // namespace Platform
