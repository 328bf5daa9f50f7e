/*
 * Switches and destroys scene objects in bulk and supplies the clock value that seeds the header's
 * shuffle, keeping no state of its own.
 */
#include "core/ExtensionMethods.h"

namespace GlamDash {

std::uint64_t ExtensionMethods::ClockSeed() {
  Platform::Engine* engine = Platform::Engine::Current();
  // Without a running engine the system clock stands in, so a seed is still available.
  auto now = engine != nullptr ? engine->Now() : std::chrono::system_clock::now();
  return static_cast<std::uint64_t>(now.time_since_epoch().count());
}

void ExtensionMethods::RemoveAllChildren(Platform::Node& node) {
  Platform::Engine& engine = node.Object().GetEngine();
  for (Platform::Node* child : node.Children()) engine.Destroy(&child->Object());
}

void ExtensionMethods::ActivateAtIndex(const std::vector<Platform::ObjectRef>& list, int index) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    Platform::SceneObject* entry = list[i].Get();
    if (entry == nullptr) continue;
    // Index 1 of three live entries turns 0 and 2 off and 1 on.
    entry->SetActive(static_cast<int>(i) == index);
  }
}

void ExtensionMethods::ToggleActivateAll(const std::vector<Platform::ObjectRef>& list, bool isOn) {
  for (const Platform::ObjectRef& ref : list) {
    if (Platform::SceneObject* entry = ref.Get()) entry->SetActive(isOn);
  }
}

}  // namespace GlamDash
