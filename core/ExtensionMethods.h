#pragma once

#include <chrono>
#include <utility>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/math/Random.h"
#include "platform/scene/Ref.h"

namespace GlamDash {

// Small scene-graph and list helpers shared by the game.
class ExtensionMethods {
 public:
  ExtensionMethods() = delete;

  // Shuffles in place with a fresh random source seeded from the clock;
  // every ordering is equally likely.
  template <class T>
  static void ShuffleMe(std::vector<T>& list);

  // Destroys the object of every child; they go at the end of the frame.
  static void RemoveAllChildren(Platform::Node& node);
  // Shows only the entry at index (none for an index outside the list);
  // missing entries are skipped.
  static void ActivateAtIndex(const std::vector<Platform::ObjectRef>& list, int index);
  static void ToggleActivateAll(const std::vector<Platform::ObjectRef>& list, bool isOn);

  static std::uint64_t ClockSeed();
};

template <class T>
void ExtensionMethods::ShuffleMe(std::vector<T>& list) {
  Platform::Random random(ClockSeed());
  std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    double r = random.NextDouble();
    auto j = i + static_cast<std::size_t>(r * static_cast<double>(n - i));
    if (j >= n) j = n - 1;  // r is below 1, but never trust a rounding
    std::swap(list[i], list[j]);
  }
}

}  // namespace GlamDash
