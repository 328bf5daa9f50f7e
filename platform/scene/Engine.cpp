/*
 * Keeps the engine's objects in numbered slots and gives out handles that stop matching once a
 * slot is freed. Creation takes a slot, then links the object under a parent or into a scene's
 * roots; templates and survivors have scenes of their own with negative ids. Deferred templates
 * are filled in on first use, and cloning copies the tree before the fields. Destroy only marks
 * and queues. Slots and handle entries share one index and must grow together, and
 * hierarchyVersion moves on when a slot is freed or an object reparented.
 */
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

}  // namespace

SceneObject* ResolveObject(const HandleId& id) {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->ResolveObject(id) : nullptr;
}

Engine* Engine::Current() { return liveEngines.empty() ? nullptr : liveEngines.back(); }

Engine::Engine(EngineOptions opts, std::unique_ptr<Backend> machine)
    : options(std::move(opts)), serial(nextEngineSerial++), backend(std::move(machine)), random(options.seed) {
  liveEngines.push_back(this);
  HandleTable::current = &handles;
  slots.emplace_back();  // slot 0 is never used, so a zero handle is null
  handles.entries.emplace_back();
  // Lookups walk ids above 0 and then the survivors by name, so the id -1 keeps templates out of
  // every lookup, while survivors at -2 come last.
  scenes[kTemplateScene] = Scene{kTemplateScene, "(templates)", {}};
  scenes[kSurvivorScene] = Scene{kSurvivorScene, "(survivors)", {}};
  if (!options.dataDir.empty()) {
    Log::OpenFile(options.dataDir / "glamdash.log");
    prefs.Open(options.dataDir / "prefs.db");
  }
  RegisterPlatformTypes(types);
  if (options.registerTypes) options.registerTypes(types);
  RegisterStages();
  // Comes last, so the services are installed on an engine whose types, stages, log and
  // preferences are already set up.
  backend->InstallServices(*this);
}

NotificationService& Engine::Notifications() { return Get<NotificationService>(); }

void Engine::MissingService(const char* type) {
  Log::Error(std::string("no service of type ") + type + " is installed on the engine");
  std::abort();
}

Engine::~Engine() {
  // Runs while this engine is still listed, so Engine::Current has an answer during teardown.
  // Afterwards the handle table falls back to the newest engine left, or to null.
  Shutdown();
  std::erase(liveEngines, this);
  HandleTable::current = liveEngines.empty() ? nullptr : &liveEngines.back()->handles;
}

// ---------------------------------------------------------------- handles

HandleId Engine::AllocateSlot() {
  std::uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    // Growing may move every Slot, so a reference into slots must not be held across anything that
    // creates objects. The objects themselves are on the heap and stay put.
    slots.emplace_back();
    handles.entries.emplace_back();
  }
  return {serial, index, handles.entries[index].generation};
}

void Engine::FreeSlot(const HandleId& id) {
  frameOrderDirty = true;
  ++hierarchyVersion;
  Slot& slot = slots[id.index];
  HandleTable::Entry& entry = handles.entries[id.index];
  entry.component = nullptr;
  if (slot.deferred) {
    slot.deferred = false;
    templateBuilds.erase(id.index);
  }
  // The new generation makes every handle given out for the old object stale before the slot is
  // reused. A counter that wraps goes on at 1, skipping 0.
  ++entry.generation;
  if (entry.generation == 0) entry.generation = 1;
  freeSlots.push_back(id.index);
  // The object goes last: its destructor destroys its components.
  std::unique_ptr<SceneObject> owned = std::move(slot.object);
}

SceneObject* Engine::ResolveObject(const HandleId& id) const {
  if (!handles.Matches(id)) return nullptr;
  if (slots[id.index].deferred) BuildDeferred(id.index);
  return slots[id.index].object.get();
}

// ---------------------------------------------------------------- objects

Scene& Engine::SceneForNewObjects() {
  // A scene under construction wins over the active one; 0 means there is none. With neither, an
  // empty scene is made and becomes active, so a root always has somewhere to go.
  int id = buildingScene != 0 ? buildingScene : activeScene;
  if (id == 0) {
    id = nextSceneId++;
    scenes[id] = Scene{id, "Untitled", {}};
    activeScene = id;
  }
  return scenes[id];
}

Scene& Engine::SurvivorScene() { return scenes[kSurvivorScene]; }

// Searches instead of indexing, because indexing the map with an unknown id would add an empty
// scene.
Scene* Engine::SceneById(int id) const {
  auto it = scenes.find(id);
  return it == scenes.end() ? nullptr : const_cast<Scene*>(&it->second);
}

SceneObject* Engine::CreateObject(std::string name, Node* parent) {
  HandleId id = AllocateSlot();
  slots[id.index].object = std::make_unique<SceneObject>(*this, id, std::move(name));
  SceneObject* object = slots[id.index].object.get();
  if (parent != nullptr) {
    // A child takes its parent's scene id, so whatever is created under a template belongs to the
    // template scene too.
    object->sceneId = parent->Object().sceneId;
    object->node.parent = parent;
    parent->children.push_back(&object->node);
  } else {
    Scene& scene = SceneForNewObjects();
    object->sceneId = scene.id;
    scene.roots.Add(object->node);
  }
  return object;
}

SceneObject* Engine::CreateTemplate(std::string name) {
  HandleId id = AllocateSlot();
  slots[id.index].object = std::make_unique<SceneObject>(*this, id, std::move(name));
  SceneObject* object = slots[id.index].object.get();
  object->sceneId = kTemplateScene;
  scenes[kTemplateScene].roots.Add(object->node);
  return object;
}

SceneObject* Engine::FindTemplate(const std::string& name) const {
  SceneObject* root = FindTemplateRoot(name);
  // Through its handle: a deferred one is built on the way.
  return root != nullptr ? ResolveObject(root->Id()) : nullptr;
}

SceneObject* Engine::FindTemplateRoot(const std::string& name) const {
  for (Node* root : scenes.at(kTemplateScene).roots) {
    if (root->Object().Name() == name) return &root->Object();
  }
  return nullptr;
}

void Engine::DeferTemplate(SceneObject& root, std::function<void(SceneObject&)> build) {
  if (!root.IsTemplate() || root.node.parent != nullptr) {
    Log::Error("only a template's root can be built later: " + root.Path());
    return;
  }
  slots[root.Id().index].deferred = true;
  templateBuilds[root.Id().index] = std::move(build);
}

void Engine::BuildDeferred(std::uint32_t index) const {
  auto* self = const_cast<Engine*>(this);
  auto found = self->templateBuilds.find(index);
  // Taken first: what the build resolves may lead back to this root.
  self->slots[index].deferred = false;
  if (found == self->templateBuilds.end()) return;
  // Moved out of the map before it runs: the build may defer further templates and so change the
  // map, and the function must outlive its own entry.
  std::function<void(SceneObject&)> build = std::move(found->second);
  self->templateBuilds.erase(found);
  // The slot is looked up again by index, but the build gets the object itself, which stays valid
  // when the build makes slots move.
  build(*self->slots[index].object);
}

std::vector<Node*>* Engine::RootNodesOf(const SceneObject& object) {
  Scene* scene = SceneById(object.sceneId);
  return scene != nullptr ? &scene->roots.Ordered() : nullptr;
}

// Parents come before their children in the list, and the root is its first element.
void Engine::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const {
  out.push_back(&root);
  for (Node* child : root.node.Children()) CollectSubtree(child->Object(), out);
}

void Engine::Reparent(SceneObject& object, Node* newParent) {
  ++hierarchyVersion;
  // Read before the node is detached, since the new parent may change the answer and
  // OnActiveChanged needs the old one.
  bool wasActive = object.ActiveInHierarchy();
  if (object.node.parent != nullptr) {
    object.node.DetachFromParent();
  } else if (Scene* scene = SceneById(object.sceneId)) {
    scene->roots.Remove(object.node);
  }
  // An object that loses its parent becomes a root of the scene it was already in; under a new
  // parent, the whole subtree takes that parent's scene id.
  int newScene = object.sceneId;
  if (newParent != nullptr) {
    object.node.parent = newParent;
    newParent->children.push_back(&object.node);
    newScene = newParent->Object().sceneId;
  } else if (Scene* scene = SceneById(object.sceneId)) {
    scene->roots.Add(object.node);
  }
  object.node.Invalidate();
  {
    auto subtree = objectScratch.Borrow();
    CollectSubtree(object, *subtree);
    for (SceneObject* each : *subtree) each->sceneId = newScene;
  }
  OnActiveChanged(object, wasActive);
  OnHierarchyPlaceChanged(object);
}

void Engine::OnHierarchyPlaceChanged(SceneObject& object) {
  for (const auto& component : object.components) component->OnHierarchyPlaceChanged();
}

void Engine::MarkSurvivesSceneChange(SceneObject* object) {
  if (object == nullptr) return;
  // Survival is decided per root: marking a child moves the entire tree it belongs to. Templates
  // and trees that already survive are left alone.
  SceneObject& root = object->node.Root()->Object();
  if (root.sceneId == kSurvivorScene || root.IsTemplate()) return;
  if (Scene* scene = SceneById(root.sceneId)) scene->roots.Remove(root.node);
  SurvivorScene().roots.Add(root.node);
  auto subtree = objectScratch.Borrow();
  CollectSubtree(root, *subtree);
  for (SceneObject* each : *subtree) each->sceneId = kSurvivorScene;
}

SceneObject* Engine::Clone(const SceneObject& original, Node* parent, bool keepWorld) {
  // Without this, cloning a deferred template would copy only its bare root.
  if (slots[original.Id().index].deferred) BuildDeferred(original.Id().index);
  // Holds life-cycle calls back until the fields are copied. Inside an outer BuildScope the depth
  // goes 1, 2, 1 and the flush is left to that scope.
  ++batchDepth;
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> copies;
  std::function<SceneObject*(const SceneObject&, Node*)> cloneTree = [&](const SceneObject& source, Node* under) {
    SceneObject* made = CreateObject(source.Name(), under);
    made->tag = source.tag;
    made->layer = source.layer;
    made->activeSelf = source.activeSelf;
    made->node.SetLocalPosition(source.node.LocalPosition());
    made->node.SetLocalRotation(source.node.LocalRotation());
    made->node.SetLocalScale(source.node.LocalScale());
    // Old ids map to new ones for objects and components alike. Fields are copied only after the
    // whole tree exists, so a reference to a part cloned later still finds its counterpart.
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
  root->node.SetLocalPosition(original.node.Position());
  root->node.SetLocalRotation(original.node.Rotation());
  root->node.SetLocalScale(original.node.LossyScale());
  for (auto& [from, to] : copies) {
    // Never null here: components of unregistered types were skipped above and are not in copies.
    const ClassInfo* info = types.ClassOf(*from);
    void* source = info->cast(const_cast<Component*>(from));
    void* target = info->cast(to);
    for (const FieldInfo& field : info->fields) {
      if (field.copy) field.copy(source, target, map);
    }
  }
  if (parent != nullptr) {
    root->node.SetParent(parent, keepWorld);
    // Take an original at local 2 under a parent at 10, unrotated and unscaled: the clone starts
    // at world 12. With keepWorld it stays at 12; otherwise it gets local 2 under the new parent.
    if (!keepWorld) {
      root->node.SetLocalPosition(original.node.LocalPosition());
      root->node.SetLocalRotation(original.node.LocalRotation());
      root->node.SetLocalScale(original.node.LocalScale());
    }
  }
  --batchDepth;
  if (batchDepth == 0) FlushBatch();
  return root;
}

void Engine::TakeMovedNodes(std::vector<HandleId>& into) {
  // Cleared before the swap, or the caller's old ids would land in the queue. The swap also hands
  // the caller's buffer over for reuse.
  into.clear();
  into.swap(movedNodes);
  std::erase_if(into, [this](const HandleId& id) {
    SceneObject* object = ResolveObject(id);
    if (object == nullptr) return true;
    // Lets the node be queued again the next time it moves.
    object->node.movedQueued = false;
    return false;
  });
}

void Engine::Destroy(SceneObject* object) {
  if (object == nullptr || object->destroying) return;
  auto subtree = objectScratch.Borrow();
  CollectSubtree(*object, *subtree);
  // The whole subtree is marked but only its top is queued, so a later Destroy on a child returns
  // at the check above.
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
    // Skips the whole subtree, as nothing below a hidden object is active in the hierarchy.
    if (!includeHidden && !object.ActiveInHierarchy()) return;
    visit(object);
    for (Node* child : object.node.Children()) walk(child->Object());
  };
  // Walks a copy of the root list, so a visit that adds or moves roots does not disturb this loop;
  // children are walked in place.
  for (SceneObject* root : RootObjects()) walk(*root);
}

SceneObject* Engine::FindByPath(const std::string& path) const {
  std::vector<std::string> names;
  std::size_t start = 0;
  // The end position counts too, so a trailing slash adds an empty last name: "A/" gives "A" and
  // "", and matches only a nameless child of A.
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
      // A dead end moves on to the next sibling of the same name: with two roots called A, "A/B"
      // is found even when only the second has a B.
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

}  // namespace Platform
