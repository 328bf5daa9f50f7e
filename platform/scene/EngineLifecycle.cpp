// The engine's life cycle of components: created, enabled, disabled, destroyed.

#include "platform/scene/Engine.h"

#include <algorithm>
#include <unordered_set>

#include "platform/diagnostics/Log.h"

namespace Platform {

// ---------------------------------------------------------------- life cycle

bool Engine::ShouldBeLive(const Component& component) const {
  const SceneObject& object = *component.owner;
  return component.created && component.enabled && !component.destroying && !object.IsTemplate() &&
         object.ActiveInHierarchy();
}

// Changes nothing when the state already matches, so callers may call it again freely. The live
// flag flips before OnEnable or OnDisable runs, so a callback that toggles the component again
// works from the new state.
void Engine::Notify(Component& component, bool wantLive) {
  if (component.live == wantLive) return;
  component.live = wantLive;
  // Leaving the list is lazy: CompactFrameOrder drops the entry at the end of the step and clears
  // inFrameOrder. A component switched off and on again before that is still listed, so
  // ListForFrames adds no second entry and the compaction keeps it.
  if (component.started) {
    if (wantLive) ListForFrames(component);
    else frameOrderDirty = true;
  }
  // The flag keeps a component in the queue once, however often it is toggled before its first
  // frame. RunFirstFrames clears it when it pops the entry, so a component that was off at that
  // moment is queued afresh when it next goes live.
  if (wantLive && !component.started && !component.awaitingFirstFrame) {
    component.awaitingFirstFrame = true;
    firstFrameQueue.push_back({component.creationIndex, component.id});
    std::push_heap(firstFrameQueue.begin(), firstFrameQueue.end(), LaterCreated);
  }
  if (wantLive) {
    component.OnEnable();
  } else {
    // The subscriptions end after OnDisable, so they still stand while the callback runs.
    component.OnDisable();
    component.subscriptions.EndAll();
  }
}

// Two passes, so every OnCreate in the list has run before the first OnEnable of this call, and a
// component may rely in OnEnable on what its neighbours set up. Ids are resolved again at each
// step because a callback can destroy components further down the list. A disabled component on an
// active object still gets OnCreate; only the second pass looks at enabled.
void Engine::CreateAndEnable(const std::vector<HandleId>& ids) {
  for (const HandleId& id : ids) {
    Component* component = ResolveComponent(id);
    if (component == nullptr || component->created || component->destroying) continue;
    const SceneObject& object = *component->owner;
    if (object.IsTemplate() || !object.ActiveInHierarchy()) continue;
    // Set before the call, so a nested CreateAndEnable from inside OnCreate does not create the
    // component twice.
    component->created = true;
    component->OnCreate();
  }
  for (const HandleId& id : ids) {
    Component* component = ResolveComponent(id);
    if (component != nullptr && ShouldBeLive(*component)) Notify(*component, true);
  }
}

namespace {

int Depth(Node* node) {
  int depth = 0;
  for (; node->Parent() != nullptr; node = node->Parent()) ++depth;
  return depth;
}

// The nearest node both are in (themselves included), null across roots.
Node* CommonAncestor(Node* a, Node* b) {
  // The deeper node climbs to the other's level first, then both climb together. With depths 3 and
  // 1, a goes up two steps before the comparison starts. In separate trees both run off the top in
  // the same step, and the loop ends with null equal to null.
  int depthA = Depth(a);
  int depthB = Depth(b);
  for (; depthA > depthB; --depthA) a = a->Parent();
  for (; depthB > depthA; --depthB) b = b->Parent();
  while (a != b) {
    a = a->Parent();
    b = b->Parent();
  }
  return a;
}

}  // namespace

// Parents come before children, and components keep their order within an object. Taking a
// component clears its mark, so it can't be collected again.
void Engine::CollectBatched(SceneObject& object, std::vector<HandleId>& out) {
  for (const auto& component : object.components) {
    if (!component->batched) continue;
    component->batched = false;
    out.push_back(component->id);
  }
  for (Node* child : object.node.Children()) CollectBatched(child->Object(), out);
}

// Turns ids in any order into the order of a walk down the scene. Dead ids and duplicates drop out
// on the way.
std::vector<HandleId> Engine::InSceneOrder(const std::vector<HandleId>& ids) {
  std::vector<HandleId> ordered;
  ordered.reserve(ids.size());
  // Marked, so a component listed twice is taken once; the walk only needs
  // the smallest subtree that holds them all: a clone's own objects.
  Node* top = nullptr;
  bool acrossRoots = false;
  for (const HandleId& id : ids) {
    Component* component = ResolveComponent(id);
    if (component == nullptr || component->batched) continue;
    component->batched = true;
    Node* at = &component->owner->node;
    if (top == nullptr) {
      top = at;
    } else if (!acrossRoots && top != at) {
      // Top only ever moves up, to a node that holds everything seen so far. Once two components
      // share no ancestor, no single subtree will do and the walk has to cover the roots.
      Node* common = CommonAncestor(top, at);
      acrossRoots = common == nullptr;
      if (common != nullptr) top = common;
    }
  }
  if (top == nullptr) return ordered;
  if (acrossRoots) {
    VisitLookupRoots([&](SceneObject& root) {
      CollectBatched(root, ordered);
      return false;
    });
  } else {
    // Templates and objects out of every scene are not in the lookups' order.
    const SceneObject& root = top->Root()->Object();
    if (root.sceneId != kTemplateScene && SceneById(root.sceneId) != nullptr) CollectBatched(top->Object(), ordered);
  }
  // What the walk did not reach is left out, unmarked.
  for (const HandleId& id : ids) {
    if (Component* component = ResolveComponent(id)) component->batched = false;
  }
  return ordered;
}

// The list is emptied before any callback runs, so components batched from inside an OnCreate
// gather in a fresh list and not in the one being worked through.
void Engine::FlushBatch() {
  std::vector<HandleId> batch;
  batch.swap(batchComponents);
  CreateAndEnable(InSceneOrder(batch));
}

// The creation index is given here, even inside a batch. First frames and frame steps therefore
// follow the order of adding, while OnCreate and OnEnable of a batch follow the scene order.
void Engine::OnComponentAdded(Component& component) {
  component.id = AllocateSlot();
  handles.entries[component.id.index].component = &component;
  component.creationIndex = nextCreationIndex++;
  ++hierarchyVersion;
  if (batchDepth > 0) {
    batchComponents.push_back(component.id);
    return;
  }
  CreateAndEnable({component.id});
}

// A component not created yet may get its OnCreate here, if its object is active. Inside a batch
// nothing is done, as the flush reads enabled itself for the components it lists.
void Engine::OnComponentEnabledChanged(Component& component) {
  if (!component.created) {
    if (batchDepth == 0) CreateAndEnable({component.id});
    return;
  }
  Notify(component, ShouldBeLive(component));
}

// The caller passes the state from before its change; an object still hidden by a parent has the
// same state before and after, and returns early. Ids are gathered before any callback, since
// callbacks may add or destroy objects in the subtree.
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
      // May list components the batch already holds; InSceneOrder takes each of them once.
      batchComponents.insert(batchComponents.end(), ids->begin(), ids->end());
      return;
    }
    CreateAndEnable(*ids);
    return;
  }
  // Hiding isn't batched: it takes effect at once, and Notify passes over components that were not
  // live. Sequences stop after all the OnDisable calls.
  for (const HandleId& id : *ids) {
    if (Component* component = ResolveComponent(id)) Notify(*component, ShouldBeLive(*component));
  }
  for (const HandleId& id : *objectIds) {
    if (SceneObject* each = ResolveObject(id)) StopSequencesOfObject(*each);
  }
}

// ---------------------------------------------------------------- destruction

void Engine::ProcessDestroyQueue() {
  // Loops until both queues are empty, because an OnDisable or OnDestroy may queue more. An id
  // whose target already went with something else resolves to nothing and is skipped.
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
  // Makes ShouldBeLive false from here on, so an OnDisable that touches enabled can't bring the
  // component back to life.
  component.destroying = true;
  Notify(component, false);
  StopSequencesOf(component);
  // OnDestroy pairs with OnCreate: a component that was never created goes without it.
  if (component.created) component.OnDestroy();
  SceneObject& owner = *component.owner;
  HandleId id = component.id;
  auto it = std::find_if(owner.components.begin(), owner.components.end(),
                         [&](const auto& each) { return each.get() == &component; });
  // Holds the component until the function returns, so its slot is freed before its destructor
  // runs.
  std::unique_ptr<Component> removed;
  if (it != owner.components.end()) {
    removed = std::move(*it);
    owner.components.erase(it);
  }
  FreeSlot(id);
}

// The order is mark, disable, stop sequences, OnDestroy, remove. Since objects are removed last,
// an OnDestroy can still reach the other objects of the subtree.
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
  // The first id collected is the root's. If a callback already removed it, there is nothing left
  // to do.
  if (SceneObject* root = ResolveObject(objectIds->front())) RemoveObject(*root);
}

// Unlinks and frees a subtree without calling OnDisable or OnDestroy; DestroyNow has called them
// before, and DropEverything leaves them out.
void Engine::RemoveObject(SceneObject& object) {
  if (object.node.parent != nullptr) {
    object.node.DetachFromParent();
  } else if (Scene* scene = SceneById(object.sceneId)) {
    scene->roots.Remove(object.node);
  }
  // Collected anew, because callbacks may have changed the subtree since DestroyNow listed it.
  auto subtree = objectScratch.Borrow();
  CollectSubtree(object, *subtree);
  // Children first, so no node outlives its parent's bookkeeping.
  for (auto it = subtree->rbegin(); it != subtree->rend(); ++it) {
    SceneObject* each = *it;
    for (const auto& component : each->components) {
      HandleTable::Entry& entry = handles.entries[component->id.index];
      entry.component = nullptr;
      frameOrderDirty = true;
      ++hierarchyVersion;
      // Raising the generation makes old handles to this slot fail to match. On overflow,
      // 0xFFFFFFFF goes to 0 and then to 1, since generation 0 means a null handle.
      if (++entry.generation == 0) entry.generation = 1;
      freeSlots.push_back(component->id.index);
    }
    each->node.children.clear();
    FreeSlot(each->Id());
  }
}

}  // namespace Platform
