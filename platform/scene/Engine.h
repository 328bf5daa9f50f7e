#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/AsyncOperation.h"
#include "platform/scene/ContentPrefetch.h"
#include "platform/scene/Component.h"
#include "platform/scene/ServiceRegistry.h"
#include "platform/render/RenderFrame.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/math/Random.h"
#include "platform/scene/RootList.h"
#include "platform/scene/ScratchPool.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Sequence.h"
#include "platform/scene/Time.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {

class Backend;
class NotificationService;

struct Scene {
  int id = 0;
  std::string name;
  RootList roots;
};

// Work that runs in one of the frame's fixed stages (physics, tweens, ...).
class FrameSystem {
 public:
  virtual ~FrameSystem() = default;
  virtual void Step(Engine& engine) = 0;
};

struct EngineOptions {
  std::filesystem::path dataDir;       // empty: no preference store file, no log file
  std::uint64_t seed = 0;
  bool deterministic = false;          // the wall clock follows the unscaled clock
  std::function<void(TypeRegistry&)> registerTypes;
};

// The running engine: owns scenes, objects, the frame loop and the services
// the game reaches through it. One is current at a time (Engine::Current).
class Engine {
 public:
  using SceneComposer = std::function<void(Engine&)>;

  // Without a backend the engine runs on the headless one.
  explicit Engine(EngineOptions options = {});
  Engine(EngineOptions options, std::unique_ptr<Backend> backend);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  // Tells engines of one process apart.
  std::uint32_t Serial() const { return serial; }

  // Objects. New objects go to the scene being built or the active scene.
  SceneObject* CreateObject(std::string name, Node* parent = nullptr);
  // Destruction takes effect at the end of the frame.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // Clones a hierarchy with every registered field; references that point
  // inside the original point into the clone.
  SceneObject* Clone(const SceneObject& original, Node* parent = nullptr, bool keepWorld = true);
  void MarkSurvivesSceneChange(SceneObject* object);
  // Template store: objects kept out of every scene, for cloning.
  SceneObject* CreateTemplate(std::string name);
  SceneObject* FindTemplate(const std::string& name) const;
  // A template whose objects are built into its root when first needed:
  // reached through a handle, found by name or cloned. Start-up then pays
  // only for the templates a run uses.
  void DeferTemplate(SceneObject& root, std::function<void(SceneObject&)> build);
  // The root as it stands, a deferred one left unbuilt: for a handle to it.
  SceneObject* FindTemplateRoot(const std::string& name) const;

  SceneObject* ResolveObject(const HandleId& id) const {
    if (!handles.Matches(id)) return nullptr;
    if (slots[id.index].deferred) BuildDeferred(id.index);
    return slots[id.index].object.get();
  }
  Component* ResolveComponent(const HandleId& id) const { return handles.FindComponent(id); }

  // Lookups over the loaded scenes (and survivors), in scene order.
  template <class T>
  T* FindFirst(bool includeHidden = false) const;
  // The first T in scene order that `accept` takes; walks in place.
  template <class T, class Accept>
  T* FindFirstWhere(Accept accept, bool includeHidden = false) const;
  template <class T>
  std::vector<T*> FindAll(bool includeHidden = false) const;
  void ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeHidden = true) const;
  std::vector<SceneObject*> RootObjects() const;
  SceneObject* FindByPath(const std::string& path) const;

  // Scenes.
  // A composer that builds from a file names it (and its content folder, if
  // not the default): an async load parses that file and the instances it
  // places on a thread while the loading screen shows.
  void RegisterScene(const std::string& name, SceneComposer composer, std::filesystem::path file = {},
                     std::filesystem::path contentDir = {});
  ContentPrefetch& Prefetched() { return prefetch; }
  bool HasScene(const std::string& name) const;
  // Replaces the loaded scenes (survivors stay) at the end of the frame; the
  // first scene of an engine comes at once.
  bool LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  std::vector<std::string> LoadedSceneNames() const;
  std::vector<Node*>* RootNodesOf(const SceneObject& object);
  Scene* SceneById(int id) const;

  // Placement watching, for systems that keep what they derive from many
  // nodes' world placement: a watched node whose placement may have changed
  // is queued once until taken, so still nodes cost nothing. A node that was
  // never read since it was made is stale already and is not queued.
  void WatchPlacement(Node& node) { ++node.watchers; }
  void UnwatchPlacement(Node& node) {
    if (node.watchers > 0) --node.watchers;
  }
  // Swaps the queued objects into `into` (emptied first); those since
  // destroyed are left out.
  void TakeMovedNodes(std::vector<HandleId>& into);

  // Frames.
  void Step(float dt);
  // Moves on whenever an object changes parent or a component comes or goes,
  // so systems can keep what they derive from the hierarchy.
  std::uint64_t HierarchyVersion() const { return hierarchyVersion; }
  void Advance(int frames, float dt);
  const Time& GetTime() const { return time; }
  void SetTimeScale(float scale);
  // The frame's stages in the order they run; "components" is the
  // components' first frames, per-frame steps and sequences.
  std::vector<std::string> StageNames() const;
  // The backend asked to close the game (a window's close button).
  bool QuitRequested() const { return quitRequested; }
  void RequestQuit() { quitRequested = true; }

  // Sequences.
  SequenceHandle StartSequence(Component& owner, Sequence sequence);
  void StopSequence(SequenceHandle handle);
  bool IsSequenceRunning(SequenceHandle handle) const;
  void StopSequencesOf(const Component& owner);
  // Called by the awaitables.
  void SetWait(std::coroutine_handle<Sequence::promise_type> handle, SequenceWait wait) const;

  // Services by type. Systems of the frame stages are installed by the
  // engine, the machine's services by the backend, the rest by the program.
  template <class T>
  T& Install(std::unique_ptr<T> service) {
    return services.Install(std::move(service));
  }
  // Made when first asked for.
  template <class T>
  void InstallFactory(std::function<std::unique_ptr<T>()> factory) {
    services.InstallFactory<T>(std::move(factory));
  }
  // Installed services only; a missing one is a fault of the program (logged, aborts).
  template <class T>
  T& Get() const;
  // Null when none is installed.
  template <class T>
  T* TryGet() const {
    return services.FindOrMake<T>();
  }
  // Null also while a factory's service has not been asked for.
  template <class T>
  T* FindMade() const {
    return services.Find<T>();
  }
  Backend& GetBackend() const { return *backend; }

  Random& GetRandom() { return random; }
  PreferenceStore& Prefs() { return prefs; }
  TypeRegistry& Types() { return types; }
  const TypeRegistry& Types() const { return types; }
  NotificationService& Notifications();
  const std::filesystem::path& DataDir() const { return options.dataDir; }
  // Wall clock; in deterministic runs it starts at a fixed moment and
  // follows the unscaled clock.
  std::chrono::system_clock::time_point Now() const;
  bool IsDeterministic() const { return options.deterministic; }
  bool IsInEndOfFrame() const { return inEndOfFrame; }

  // The scene's sky material, by name (rendering is data only).
  const std::string& Skybox() const { return skybox; }
  void SetSkybox(std::string material) { skybox = std::move(material); }

  // Shuts every scene down in order (disable, destroy) and flushes the store.
  void Shutdown();
  // As a killed process: no life-cycle calls, unflushed preferences lost.
  void Kill();
  bool IsShutDown() const { return shutDown; }
  // From the start of Shutdown(): what a component being torn down asks of
  // another may be gone already, and that is no fault.
  bool IsShuttingDown() const { return shuttingDown || shutDown; }

  // Holds life-cycle calls back while a hierarchy is built, so every field
  // is set before anything is created; then creates all, then enables all.
  class BuildScope {
   public:
    explicit BuildScope(Engine& engine) : engine(engine) { ++engine.batchDepth; }
    ~BuildScope() {
      if (--engine.batchDepth == 0) engine.FlushBatch();
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    Engine& engine;
  };

  // Life-cycle hooks used by objects and components.
  void Reparent(SceneObject& object, Node* newParent);
  // The object changed parent or place among its siblings.
  void OnHierarchyPlaceChanged(SceneObject& object);
  void OnActiveChanged(SceneObject& object, bool wasActiveInHierarchy);
  void OnComponentEnabledChanged(Component& component);
  void OnComponentAdded(Component& component);
  bool IsTemplateScene(int sceneId) const { return sceneId == kTemplateScene; }

 private:
  static constexpr int kTemplateScene = -1;
  static constexpr int kSurvivorScene = -2;

  // The object a slot holds; its generation and component are in `handles`.
  struct Slot {
    std::unique_ptr<SceneObject> object;
    bool deferred = false;  // a template root still to be built
  };
  struct RunningSequence {
    std::uint64_t id = 0;
    std::coroutine_handle<Sequence::promise_type> handle;
    HandleId owner;
    HandleId ownerObject;
    bool executing = false;
    bool cancelled = false;
  };

  HandleId AllocateSlot();
  void FreeSlot(const HandleId& id);
  // Builds a deferred template now. Its build makes objects (slots move).
  void BuildDeferred(std::uint32_t index) const;
  Scene& SceneForNewObjects();
  Scene& SurvivorScene();
  // Calls visit(root object) for the roots of the scenes lookups see, in
  // order, until it answers true.
  template <class Visit>
  bool VisitLookupRoots(Visit visit) const;
  void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;

  void CreateAndEnable(const std::vector<HandleId>& components);
  // The components as a walk of the lookups' scenes meets them; those it
  // would not meet are left out.
  std::vector<HandleId> InSceneOrder(const std::vector<HandleId>& components);
  void CollectBatched(SceneObject& object, std::vector<HandleId>& out);
  void FlushBatch();
  void CancelSequence(RunningSequence& running);
  void Notify(Component& component, bool wantLive);
  bool ShouldBeLive(const Component& component) const;
  void RunFirstFrames();
  void RunFrames();
  void CompactFrameOrder();
  struct Stage {
    std::string name;
    std::function<void()> run;
  };
  void RegisterStages();
  void RunComponents();
  void Present();
  [[noreturn]] static void MissingService(const char* type);
  void ResumeSequences(bool endOfFrame);
  void ResumeOne(RunningSequence& running);
  void PurgeFinishedSequences();
  void StopSequencesOfObject(const SceneObject& object);
  void StepAsyncLoads();
  void ProcessDestroyQueue();
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void RemoveObject(SceneObject& object);
  void ActivatePendingScene();
  void ComposeScene(const std::string& name);
  void UnloadScenes();
  void DropEverything();
  void QueueMovedNode(SceneObject& object) { movedNodes.push_back(object.Id()); }

  EngineOptions options;
  std::uint32_t serial;
  HandleTable handles{serial};
  std::vector<Slot> slots;  // by the same index as handles' entries
  std::vector<std::uint32_t> freeSlots;
  // By the root's slot. A deferred template looks built to every caller, so
  // const lookups build it on first sight.
  mutable std::unordered_map<std::uint32_t, std::function<void(SceneObject&)>> templateBuilds;
  // The frame loop sees components in creation order: those waiting for
  // their first frame (a heap on creationIndex) and the live ones started
  // with a per-frame step, so a frame never walks templates, idle or hidden
  // components. One switched off stays listed until the frame's end; one
  // switched on is listed at once, within a running pass too.
  struct OrderedId {
    std::uint64_t creationIndex = 0;
    HandleId id;
  };
  static bool LaterCreated(const OrderedId& a, const OrderedId& b) { return a.creationIndex > b.creationIndex; }
  std::vector<OrderedId> firstFrameQueue;
  std::vector<OrderedId> firstFrameDeferred;
  std::vector<OrderedId> frameOrder;
  bool frameOrderDirty = false;
  // The running pass over frameOrder: where it is and where it stops, both
  // moved along when a component is listed during it.
  std::size_t passAt = 0;
  std::size_t passEnd = 0;
  void ListForFrames(Component& component);
  ScratchPool<SceneObject*> objectScratch;
  ScratchPool<HandleId> idScratch;
  std::uint64_t hierarchyVersion = 1;
  std::uint64_t nextCreationIndex = 1;
  std::map<int, Scene> scenes;
  int nextSceneId = 1;
  int buildingScene = 0;
  int activeScene = 0;
  int batchDepth = 0;
  std::vector<HandleId> batchComponents;
  std::vector<HandleId> destroyQueue;
  std::vector<HandleId> componentDestroyQueue;
  std::vector<HandleId> movedNodes;
  std::vector<std::unique_ptr<RunningSequence>> sequences;
  std::vector<std::unique_ptr<RunningSequence>> spareSequences;
  std::uint64_t nextSequenceId = 1;
  std::int64_t resumingFrame = -1;
  bool inEndOfFrame = false;
  bool inFrame = false;
  std::map<std::string, SceneComposer> composers;
  struct SceneFile {
    std::filesystem::path file;
    std::filesystem::path contentDir;
  };
  std::map<std::string, SceneFile> sceneFiles;
  ContentPrefetch prefetch;
  std::vector<std::shared_ptr<AsyncOperation>> asyncLoads;
  std::string pendingScene;
  // The backend outlives the services, which may hold on to it.
  std::unique_ptr<Backend> backend;
  mutable ServiceRegistry services;
  std::vector<Stage> stages;
  RenderFrame renderFrame;  // refilled by every presented frame
  bool quitRequested = false;
  Time time;
  Random random;
  PreferenceStore prefs;
  TypeRegistry types;
  std::string skybox;
  bool shutDown = false;
  bool shuttingDown = false;

  friend class SceneObject;
  friend class Node;
};

template <class Visit>
bool Engine::VisitLookupRoots(Visit visit) const {
  // Walks the scenes in place: lookups happen every frame and must not allocate.
  auto scene = [&](const Scene& each) {
    for (Node* root : each.roots) {
      if (visit(root->Object())) return true;
    }
    return false;
  };
  for (const auto& [id, each] : scenes) {
    if (id > 0 && scene(each)) return true;
  }
  return scene(scenes.at(kSurvivorScene));
}

template <class T>
T* Engine::FindFirst(bool includeHidden) const {
  return FindFirstWhere<T>([](const T&) { return true; }, includeHidden);
}

template <class T, class Accept>
T* Engine::FindFirstWhere(Accept accept, bool includeHidden) const {
  T* found = nullptr;
  VisitLookupRoots([&](const SceneObject& root) {
    found = root.FindInSubtree<T>(accept, includeHidden);
    return found != nullptr;
  });
  return found;
}

template <class T>
std::vector<T*> Engine::FindAll(bool includeHidden) const {
  std::vector<T*> found;
  VisitLookupRoots([&](const SceneObject& root) {
    root.CollectInSubtree(found, includeHidden);
    return false;
  });
  return found;
}

template <class T>
T& Engine::Get() const {
  T* service = services.FindOrMake<T>();
  if (service == nullptr) MissingService(typeid(T).name());
  return *service;
}

}  // namespace Platform
