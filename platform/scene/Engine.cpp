#include "platform/scene/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "platform/Backend.h"
#include "platform/diagnostics/Log.h"
#include "platform/notifications/NotificationService.h"
#include "platform/reflection/PlatformTypes.h"

namespace Platform {

namespace {

// The most recently made engine that is still alive is the current one.
std::vector<Engine*> liveEngines;
std::uint32_t nextEngineSerial = 1;

// A few seconds short of the fixed wall-clock start of deterministic runs.
constexpr std::int64_t kDeterministicEpoch = 1767225600;  // 2026-01-01T00:00:00Z

}  // namespace

SceneObject* ResolveObject(const HandleId& id) {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->ResolveObject(id) : nullptr;
}

Component* ResolveComponent(const HandleId& id) {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->ResolveComponent(id) : nullptr;
}

Engine* Engine::Current() { return liveEngines.empty() ? nullptr : liveEngines.back(); }

Engine::Engine(EngineOptions opts, std::unique_ptr<Backend> machine)
    : options(std::move(opts)), serial(nextEngineSerial++), backend(std::move(machine)), random(options.seed) {
  liveEngines.push_back(this);
  slots.emplace_back();  // slot 0 is never used, so a zero handle is null
  scenes[kTemplateScene] = Scene{kTemplateScene, "(templates)", {}};
  scenes[kSurvivorScene] = Scene{kSurvivorScene, "(survivors)", {}};
  if (!options.dataDir.empty()) {
    Log::OpenFile(options.dataDir / "glamdash.log");
    prefs.Open(options.dataDir / "prefs.db");
  }
  RegisterPlatformTypes(types);
  if (options.registerTypes) options.registerTypes(types);
  RegisterStages();
  backend->InstallServices(*this);
}

NotificationService& Engine::Notifications() { return Get<NotificationService>(); }

void Engine::MissingService(const char* type) {
  Log::Error(std::string("no service of type ") + type + " is installed on the engine");
  std::abort();
}

Engine::~Engine() {
  Shutdown();
  std::erase(liveEngines, this);
}

// ---------------------------------------------------------------- handles

HandleId Engine::AllocateSlot() {
  std::uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  return {serial, index, slots[index].generation};
}

void Engine::FreeSlot(const HandleId& id) {
  frameOrderDirty = true;
  ++hierarchyVersion;
  Slot& slot = slots[id.index];
  slot.component = nullptr;
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;
  freeSlots.push_back(id.index);
  // The object goes last: its destructor destroys its components.
  std::unique_ptr<SceneObject> owned = std::move(slot.object);
}

SceneObject* Engine::ResolveObject(const HandleId& id) const {
  if (id.IsNull() || id.engine != serial || id.index >= slots.size()) return nullptr;
  const Slot& slot = slots[id.index];
  return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Component* Engine::ResolveComponent(const HandleId& id) const {
  if (id.IsNull() || id.engine != serial || id.index >= slots.size()) return nullptr;
  const Slot& slot = slots[id.index];
  return slot.generation == id.generation ? slot.component : nullptr;
}

// ---------------------------------------------------------------- objects

Scene& Engine::SceneForNewObjects() {
  int id = buildingScene != 0 ? buildingScene : activeScene;
  if (id == 0) {
    id = nextSceneId++;
    scenes[id] = Scene{id, "Untitled", {}};
    activeScene = id;
  }
  return scenes[id];
}

Scene& Engine::SurvivorScene() { return scenes[kSurvivorScene]; }

Scene* Engine::SceneById(int id) const {
  auto it = scenes.find(id);
  return it == scenes.end() ? nullptr : const_cast<Scene*>(&it->second);
}

SceneObject* Engine::CreateObject(std::string name, Node* parent) {
  HandleId id = AllocateSlot();
  slots[id.index].object = std::make_unique<SceneObject>(*this, id, std::move(name));
  SceneObject* object = slots[id.index].object.get();
  if (parent != nullptr) {
    object->sceneId = parent->Object().sceneId;
    object->node.parent = parent;
    parent->children.push_back(&object->node);
  } else {
    Scene& scene = SceneForNewObjects();
    object->sceneId = scene.id;
    scene.roots.push_back(&object->node);
  }
  return object;
}

SceneObject* Engine::CreateTemplate(std::string name) {
  HandleId id = AllocateSlot();
  slots[id.index].object = std::make_unique<SceneObject>(*this, id, std::move(name));
  SceneObject* object = slots[id.index].object.get();
  object->sceneId = kTemplateScene;
  scenes[kTemplateScene].roots.push_back(&object->node);
  return object;
}

SceneObject* Engine::FindTemplate(const std::string& name) const {
  for (Node* root : scenes.at(kTemplateScene).roots) {
    if (root->Object().Name() == name) return &root->Object();
  }
  return nullptr;
}

std::vector<Node*>* Engine::RootNodesOf(const SceneObject& object) {
  Scene* scene = SceneById(object.sceneId);
  return scene != nullptr ? &scene->roots : nullptr;
}

void Engine::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const {
  out.push_back(&root);
  for (Node* child : root.node.Children()) CollectSubtree(child->Object(), out);
}

void Engine::Reparent(SceneObject& object, Node* newParent) {
  ++hierarchyVersion;
  bool wasActive = object.ActiveInHierarchy();
  if (object.node.parent != nullptr) {
    object.node.DetachFromParent();
  } else if (Scene* scene = SceneById(object.sceneId)) {
    std::erase(scene->roots, &object.node);
  }
  int newScene = object.sceneId;
  if (newParent != nullptr) {
    object.node.parent = newParent;
    newParent->children.push_back(&object.node);
    newScene = newParent->Object().sceneId;
  } else if (Scene* scene = SceneById(object.sceneId)) {
    scene->roots.push_back(&object.node);
  }
  {
    auto subtree = objectScratch.Borrow();
    CollectSubtree(object, *subtree);
    for (SceneObject* each : *subtree) each->sceneId = newScene;
  }
  OnActiveChanged(object, wasActive);
}

void Engine::MarkSurvivesSceneChange(SceneObject* object) {
  if (object == nullptr) return;
  SceneObject& root = object->node.Root()->Object();
  if (root.sceneId == kSurvivorScene || root.IsTemplate()) return;
  if (Scene* scene = SceneById(root.sceneId)) std::erase(scene->roots, &root.node);
  SurvivorScene().roots.push_back(&root.node);
  auto subtree = objectScratch.Borrow();
  CollectSubtree(root, *subtree);
  for (SceneObject* each : *subtree) each->sceneId = kSurvivorScene;
}

SceneObject* Engine::Clone(const SceneObject& original, Node* parent, bool keepWorld) {
  ++batchDepth;
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> copies;
  std::function<SceneObject*(const SceneObject&, Node*)> cloneTree = [&](const SceneObject& source, Node* under) {
    SceneObject* made = CreateObject(source.Name(), under);
    made->tag = source.tag;
    made->layer = source.layer;
    made->activeSelf = source.activeSelf;
    made->node.localPosition = source.node.localPosition;
    made->node.localRotation = source.node.localRotation;
    made->node.localScale = source.node.localScale;
    map[source.Id()] = made->Id();
    for (const auto& component : source.components) {
      const ClassInfo* info = types.ClassOf(*component);
      if (info == nullptr || !info->create) {
        Log::Error("cannot clone a component of unregistered type " + std::string(typeid(*component).name()) +
                   " on " + source.Path());
        continue;
      }
      std::unique_ptr<Component> fresh = info->create();
      fresh->enabled = component->enabled;
      Component* added = made->AttachComponent(std::move(fresh));
      map[component->Id()] = added->Id();
      copies.emplace_back(component.get(), added);
    }
    for (Node* child : source.node.Children()) cloneTree(child->Object(), &made->node);
    return made;
  };
  // The root starts as a root of the scene with the original's world placement.
  SceneObject* root = cloneTree(original, nullptr);
  root->node.localPosition = original.node.Position();
  root->node.localRotation = original.node.Rotation();
  root->node.localScale = original.node.LossyScale();
  for (auto& [from, to] : copies) {
    const ClassInfo* info = types.ClassOf(*from);
    void* source = info->cast(const_cast<Component*>(from));
    void* target = info->cast(to);
    for (const FieldInfo& field : info->fields) {
      if (field.copy) field.copy(source, target, map);
    }
  }
  if (parent != nullptr) {
    root->node.SetParent(parent, keepWorld);
    if (!keepWorld) {
      root->node.localPosition = original.node.localPosition;
      root->node.localRotation = original.node.localRotation;
      root->node.localScale = original.node.localScale;
    }
  }
  --batchDepth;
  if (batchDepth == 0) FlushBatch();
  return root;
}

void Engine::Destroy(SceneObject* object) {
  if (object == nullptr || object->destroying) return;
  auto subtree = objectScratch.Borrow();
  CollectSubtree(*object, *subtree);
  for (SceneObject* each : *subtree) each->destroying = true;
  destroyQueue.push_back(object->Id());
}

void Engine::Destroy(Component* component) {
  if (component == nullptr || component->destroying) return;
  component->destroying = true;
  componentDestroyQueue.push_back(component->Id());
}

// ---------------------------------------------------------------- lookups

std::vector<SceneObject*> Engine::RootObjects() const {
  std::vector<SceneObject*> roots;
  VisitLookupRoots([&](SceneObject& root) {
    roots.push_back(&root);
    return false;
  });
  return roots;
}

void Engine::ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeHidden) const {
  std::function<void(SceneObject&)> walk = [&](SceneObject& object) {
    if (!includeHidden && !object.ActiveInHierarchy()) return;
    visit(object);
    for (Node* child : object.node.Children()) walk(child->Object());
  };
  for (SceneObject* root : RootObjects()) walk(*root);
}

SceneObject* Engine::FindByPath(const std::string& path) const {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    names.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (names.empty()) return nullptr;
  std::function<SceneObject*(SceneObject&, std::size_t)> descend = [&](SceneObject& at, std::size_t depth) -> SceneObject* {
    if (depth == names.size()) return &at;
    for (Node* child : at.node.Children()) {
      if (child->Object().Name() != names[depth]) continue;
      if (SceneObject* found = descend(child->Object(), depth + 1)) return found;
    }
    return nullptr;
  };
  for (SceneObject* root : RootObjects()) {
    if (root->Name() != names[0]) continue;
    if (SceneObject* found = descend(*root, 1)) return found;
  }
  return nullptr;
}

// ---------------------------------------------------------------- life cycle

bool Engine::ShouldBeLive(const Component& component) const {
  const SceneObject& object = *component.owner;
  return component.created && component.enabled && !component.destroying && !object.IsTemplate() &&
         object.ActiveInHierarchy();
}

void Engine::Notify(Component& component, bool wantLive) {
  if (component.live == wantLive) return;
  component.live = wantLive;
  if (wantLive && !component.started && !component.awaitingFirstFrame) {
    component.awaitingFirstFrame = true;
    firstFrameQueue.push_back({component.creationIndex, component.id});
    std::push_heap(firstFrameQueue.begin(), firstFrameQueue.end(), LaterCreated);
  }
  if (wantLive) {
    component.OnEnable();
  } else {
    component.OnDisable();
    component.subscriptions.EndAll();
  }
}

void Engine::CreateAndEnable(const std::vector<HandleId>& ids) {
  for (const HandleId& id : ids) {
    Component* component = ResolveComponent(id);
    if (component == nullptr || component->created || component->destroying) continue;
    const SceneObject& object = *component->owner;
    if (object.IsTemplate() || !object.ActiveInHierarchy()) continue;
    component->created = true;
    component->OnCreate();
  }
  for (const HandleId& id : ids) {
    Component* component = ResolveComponent(id);
    if (component != nullptr && ShouldBeLive(*component)) Notify(*component, true);
  }
}

std::vector<HandleId> Engine::InSceneOrder(const std::vector<HandleId>& ids) const {
  std::unordered_set<HandleId> wanted(ids.begin(), ids.end());
  std::vector<HandleId> ordered;
  ordered.reserve(ids.size());
  ForEachObject([&](SceneObject& object) {
    for (const auto& component : object.components) {
      if (wanted.count(component->Id()) != 0) ordered.push_back(component->Id());
    }
  });
  return ordered;
}

void Engine::FlushBatch() {
  std::vector<HandleId> batch;
  batch.swap(batchComponents);
  CreateAndEnable(InSceneOrder(batch));
}

void Engine::OnComponentAdded(Component& component) {
  component.id = AllocateSlot();
  slots[component.id.index].component = &component;
  component.creationIndex = nextCreationIndex++;
  ++hierarchyVersion;
  if (batchDepth > 0) {
    batchComponents.push_back(component.id);
    return;
  }
  CreateAndEnable({component.id});
}

void Engine::OnComponentEnabledChanged(Component& component) {
  if (!component.created) {
    if (batchDepth == 0) CreateAndEnable({component.id});
    return;
  }
  Notify(component, ShouldBeLive(component));
}

void Engine::OnActiveChanged(SceneObject& object, bool wasActive) {
  bool nowActive = object.ActiveInHierarchy();
  if (wasActive == nowActive || object.IsTemplate()) return;
  auto subtree = objectScratch.Borrow();
  CollectSubtree(object, *subtree);
  auto ids = idScratch.Borrow();
  auto objectIds = idScratch.Borrow();
  for (SceneObject* each : *subtree) {
    objectIds->push_back(each->Id());
    for (const auto& component : each->components) ids->push_back(component->Id());
  }
  if (nowActive) {
    if (batchDepth > 0) {
      batchComponents.insert(batchComponents.end(), ids->begin(), ids->end());
      return;
    }
    CreateAndEnable(*ids);
    return;
  }
  for (const HandleId& id : *ids) {
    if (Component* component = ResolveComponent(id)) Notify(*component, ShouldBeLive(*component));
  }
  for (const HandleId& id : *objectIds) {
    if (SceneObject* each = ResolveObject(id)) StopSequencesOfObject(*each);
  }
}

// ---------------------------------------------------------------- frames

void Engine::SetTimeScale(float scale) { time.timeScale = scale < 0 ? 0 : scale; }

void Engine::RunFirstFrames() {
  if (firstFrameQueue.empty()) return;
  // As one pass in creation order over what existed when it began: a
  // component switched on behind the pass, or made during it, waits a frame.
  std::uint64_t limit = nextCreationIndex;
  std::uint64_t reached = 0;
  while (!firstFrameQueue.empty()) {
    std::pop_heap(firstFrameQueue.begin(), firstFrameQueue.end(), LaterCreated);
    OrderedId next = firstFrameQueue.back();
    firstFrameQueue.pop_back();
    if (next.creationIndex >= limit || next.creationIndex < reached) {
      firstFrameDeferred.push_back(next);
      continue;
    }
    reached = next.creationIndex;
    Component* component = ResolveComponent(next.id);
    if (component == nullptr) continue;
    component->awaitingFirstFrame = false;
    if (!component->live || component->started) continue;
    component->started = true;
    auto at = std::upper_bound(frameOrder.begin(), frameOrder.end(), next,
                               [](const OrderedId& a, const OrderedId& b) { return a.creationIndex < b.creationIndex; });
    frameOrder.insert(at, next);
    component->OnFirstFrame();
  }
  for (const OrderedId& deferred : firstFrameDeferred) {
    firstFrameQueue.push_back(deferred);
    std::push_heap(firstFrameQueue.begin(), firstFrameQueue.end(), LaterCreated);
  }
  firstFrameDeferred.clear();
}

void Engine::RunFrames() {
  // By index over what was there when the pass began; only first frames add.
  for (std::size_t i = 0, count = frameOrder.size(); i < count && i < frameOrder.size(); ++i) {
    HandleId id = frameOrder[i].id;
    Component* component = ResolveComponent(id);
    if (component == nullptr) {
      frameOrderDirty = true;
      continue;
    }
    if (!component->live) continue;
    component->OnFrame();
    Component* after = ResolveComponent(id);
    if (after == nullptr || after->noFrameStep) frameOrderDirty = true;
  }
}

void Engine::CompactFrameOrder() {
  if (!frameOrderDirty) return;
  frameOrderDirty = false;
  std::erase_if(frameOrder, [this](const OrderedId& each) {
    Component* component = ResolveComponent(each.id);
    return component == nullptr || component->noFrameStep;
  });
}

void Engine::Step(float dt) {
  if (shutDown) return;
  if (dt < 0) dt = 0;
  inFrame = true;
  time.unscaledDeltaTime = dt;
  time.deltaTime = dt * time.timeScale;
  time.time += time.deltaTime;
  time.unscaledTime += dt;
  ++time.frameCount;
  StepAsyncLoads();
  for (const Stage& stage : stages) stage.run();
  inEndOfFrame = true;
  ResumeSequences(true);
  inEndOfFrame = false;
  ProcessDestroyQueue();
  PurgeFinishedSequences();
  CompactFrameOrder();
  inFrame = false;
  ActivatePendingScene();
}

void Engine::Advance(int frames, float dt) {
  for (int i = 0; i < frames && !shutDown; ++i) Step(dt);
}

std::chrono::system_clock::time_point Engine::Now() const {
  if (!options.deterministic) return std::chrono::system_clock::now();
  auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(time.unscaledTime));
  return std::chrono::system_clock::time_point(std::chrono::seconds(kDeterministicEpoch)) + since;
}

// ---------------------------------------------------------------- sequences

SequenceHandle Engine::StartSequence(Component& owner, Sequence sequence) {
  auto handle = sequence.Release();
  if (!handle) return {};
  if (!owner.owner->ActiveInHierarchy() || owner.destroying) {
    handle.destroy();
    Log::Warning("a sequence cannot start on the hidden object " + owner.owner->Path());
    return {};
  }
  std::unique_ptr<RunningSequence> running;
  if (spareSequences.empty()) {
    running = std::make_unique<RunningSequence>();
  } else {
    running = std::move(spareSequences.back());
    spareSequences.pop_back();
    *running = RunningSequence{};
  }
  running->id = nextSequenceId++;
  running->handle = handle;
  running->owner = owner.Id();
  running->ownerObject = owner.owner->Id();
  RunningSequence& started = *running;
  sequences.push_back(std::move(running));
  ResumeOne(started);
  return {started.id};
}

void Engine::ResumeOne(RunningSequence& running) {
  running.executing = true;
  running.handle.resume();
  running.executing = false;
  if (running.cancelled || running.handle.done()) {
    running.handle.destroy();
    running.handle = {};
  }
}

void Engine::CancelSequence(RunningSequence& running) {
  if (!running.handle || running.cancelled) return;
  running.cancelled = true;
  if (running.executing) return;  // ends when it next suspends
  running.handle.destroy();
  running.handle = {};
}

void Engine::StopSequence(SequenceHandle handle) {
  for (auto& running : sequences) {
    if (running->id == handle.id) CancelSequence(*running);
  }
}

bool Engine::IsSequenceRunning(SequenceHandle handle) const {
  for (const auto& running : sequences) {
    if (running->id == handle.id) return running->handle && !running->cancelled;
  }
  return false;
}

void Engine::StopSequencesOf(const Component& owner) {
  for (auto& running : sequences) {
    if (running->owner == owner.Id()) CancelSequence(*running);
  }
}

void Engine::StopSequencesOfObject(const SceneObject& object) {
  for (auto& running : sequences) {
    if (running->ownerObject == object.Id()) CancelSequence(*running);
  }
}

void Engine::SetWait(std::coroutine_handle<Sequence::promise_type> handle, SequenceWait wait) const {
  handle.promise().wait = std::move(wait);
}

void Engine::ResumeSequences(bool endOfFrame) {
  constexpr double kEpsilon = 1e-6;
  std::size_t count = sequences.size();
  for (std::size_t i = 0; i < count; ++i) {
    RunningSequence& running = *sequences[i];
    if (!running.handle || running.cancelled || running.executing) continue;
    const SequenceWait& wait = running.handle.promise().wait;
    bool ready = false;
    switch (wait.kind) {
      case SequenceWait::Kind::EndOfFrame: ready = endOfFrame && wait.frame <= time.frameCount; break;
      case SequenceWait::Kind::None:
      case SequenceWait::Kind::NextFrame: ready = !endOfFrame && time.frameCount > wait.frame; break;
      case SequenceWait::Kind::GameTime: ready = !endOfFrame && time.time + kEpsilon >= wait.until; break;
      case SequenceWait::Kind::RealTime: ready = !endOfFrame && time.unscaledTime + kEpsilon >= wait.until; break;
      case SequenceWait::Kind::Condition: ready = !endOfFrame && (!wait.condition || wait.condition()); break;
    }
    if (ready) ResumeOne(running);
  }
}

void Engine::PurgeFinishedSequences() {
  // Finished records are kept for the next sequences a pickup or tween starts.
  for (auto& running : sequences) {
    if (!running->handle) spareSequences.push_back(std::move(running));
  }
  std::erase(sequences, nullptr);
}

void WaitSeconds::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  Engine* engine = Engine::Current();
  h.promise().wait = {SequenceWait::Kind::GameTime, engine->GetTime().time + seconds, 0, {}};
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  Engine* engine = Engine::Current();
  h.promise().wait = {SequenceWait::Kind::RealTime, engine->GetTime().unscaledTime + seconds, 0, {}};
}

void NextFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  h.promise().wait = {SequenceWait::Kind::NextFrame, 0, Engine::Current()->GetTime().frameCount, {}};
}

void EndOfFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  Engine* engine = Engine::Current();
  // Asked for during the end of a frame: the end of the next one.
  std::int64_t frame = engine->GetTime().frameCount + (engine->IsInEndOfFrame() ? 1 : 0);
  h.promise().wait = {SequenceWait::Kind::EndOfFrame, 0, frame, {}};
}

void WaitUntil::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  h.promise().wait = {SequenceWait::Kind::Condition, 0, 0, condition};
}

// ---------------------------------------------------------------- destruction

void Engine::ProcessDestroyQueue() {
  while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
    // Swapped with leased lists, so the queues keep their room.
    auto components = idScratch.Borrow();
    components->swap(componentDestroyQueue);
    for (const HandleId& id : *components) {
      if (Component* component = ResolveComponent(id)) DestroyComponentNow(*component);
    }
    auto objectIds = idScratch.Borrow();
    objectIds->swap(destroyQueue);
    for (const HandleId& id : *objectIds) {
      if (SceneObject* object = ResolveObject(id)) DestroyNow(*object);
    }
  }
}

void Engine::DestroyComponentNow(Component& component) {
  component.destroying = true;
  Notify(component, false);
  StopSequencesOf(component);
  if (component.created) component.OnDestroy();
  SceneObject& owner = *component.owner;
  HandleId id = component.id;
  auto it = std::find_if(owner.components.begin(), owner.components.end(),
                         [&](const auto& each) { return each.get() == &component; });
  std::unique_ptr<Component> removed;
  if (it != owner.components.end()) {
    removed = std::move(*it);
    owner.components.erase(it);
  }
  FreeSlot(id);
}

void Engine::DestroyNow(SceneObject& object) {
  auto subtree = objectScratch.Borrow();
  CollectSubtree(object, *subtree);
  auto objectIds = idScratch.Borrow();
  auto componentIds = idScratch.Borrow();
  for (SceneObject* each : *subtree) {
    each->destroying = true;
    objectIds->push_back(each->Id());
    for (const auto& component : each->components) componentIds->push_back(component->Id());
  }
  // Everything is disabled before anything is destroyed.
  for (const HandleId& id : *componentIds) {
    if (Component* component = ResolveComponent(id)) {
      component->destroying = true;
      Notify(*component, false);
    }
  }
  for (const HandleId& id : *objectIds) {
    if (SceneObject* each = ResolveObject(id)) StopSequencesOfObject(*each);
  }
  for (const HandleId& id : *componentIds) {
    Component* component = ResolveComponent(id);
    if (component != nullptr && component->created) component->OnDestroy();
  }
  if (SceneObject* root = ResolveObject(objectIds->front())) RemoveObject(*root);
}

void Engine::RemoveObject(SceneObject& object) {
  if (object.node.parent != nullptr) {
    object.node.DetachFromParent();
  } else if (Scene* scene = SceneById(object.sceneId)) {
    std::erase(scene->roots, &object.node);
  }
  auto subtree = objectScratch.Borrow();
  CollectSubtree(object, *subtree);
  // Children first, so no node outlives its parent's bookkeeping.
  for (auto it = subtree->rbegin(); it != subtree->rend(); ++it) {
    SceneObject* each = *it;
    for (const auto& component : each->components) {
      Slot& slot = slots[component->id.index];
      slot.component = nullptr;
      frameOrderDirty = true;
      ++hierarchyVersion;
      if (++slot.generation == 0) slot.generation = 1;
      freeSlots.push_back(component->id.index);
    }
    each->node.children.clear();
    FreeSlot(each->Id());
  }
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, SceneComposer composer) { composers[name] = std::move(composer); }

bool Engine::HasScene(const std::string& name) const { return composers.count(name) != 0; }

std::vector<std::string> Engine::LoadedSceneNames() const {
  std::vector<std::string> names;
  for (const auto& [id, scene] : scenes) {
    if (id > 0) names.push_back(scene.name);
  }
  return names;
}

bool Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("no scene named \"" + name + "\" is registered");
    return false;
  }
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
  return operation;
}

void Engine::StepAsyncLoads() {
  // Composition is instant here; progress climbs over a few frames so the
  // loading screen behaves as it does on a phone.
  constexpr float kProgressPerFrame = 0.25f;
  for (const auto& operation : asyncLoads) {
    if (operation->done) continue;
    operation->progress = std::min(0.9f, operation->progress + kProgressPerFrame);
    if (operation->progress >= 0.9f && operation->allowActivation && pendingScene.empty()) {
      pendingScene = operation->sceneName;
    }
  }
}

void Engine::ActivatePendingScene() {
  if (pendingScene.empty()) return;
  std::string name;
  name.swap(pendingScene);
  UnloadScenes();
  ComposeScene(name);
  for (const auto& operation : asyncLoads) {
    if (operation->sceneName == name && !operation->done) {
      operation->progress = 1;
      operation->done = true;
    }
  }
  std::erase_if(asyncLoads, [](const auto& operation) { return operation->done; });
}

void Engine::UnloadScenes() {
  std::vector<HandleId> roots;
  for (const auto& [id, scene] : scenes) {
    if (id <= 0) continue;
    for (Node* root : scene.roots) roots.push_back(root->Object().Id());
  }
  for (const HandleId& id : roots) {
    if (SceneObject* object = ResolveObject(id)) DestroyNow(*object);
  }
  ProcessDestroyQueue();
  std::erase_if(scenes, [](const auto& entry) { return entry.first > 0 && entry.second.roots.empty(); });
  activeScene = 0;
}

void Engine::ComposeScene(const std::string& name) {
  int id = nextSceneId++;
  scenes[id] = Scene{id, name, {}};
  activeScene = id;
  buildingScene = id;
  ++batchDepth;
  composers[name](*this);
  --batchDepth;
  buildingScene = 0;
  if (batchDepth == 0) FlushBatch();
}

void Engine::Shutdown() {
  if (shutDown) return;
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

void Engine::Kill() {
  if (shutDown) return;
  prefs.Abandon();
  DropEverything();
  shutDown = true;
}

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
