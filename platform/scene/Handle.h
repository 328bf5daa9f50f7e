#pragma once

#include <cstdint>
#include <functional>

namespace Platform {

// Identity of a scene object or component: slot, generation and the engine
// that issued it. A handle whose slot was reused (or whose engine is gone)
// resolves to nothing, so a stale reference can never reach a new object.
struct HandleId {
  std::uint32_t engine = 0;
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  constexpr bool IsNull() const { return generation == 0; }
  constexpr bool operator==(const HandleId&) const = default;
  constexpr std::uint64_t Key() const { return (std::uint64_t{index} << 32) | generation; }
};

}  // namespace Platform

template <>
struct std::hash<Platform::HandleId> {
  std::size_t operator()(const Platform::HandleId& id) const noexcept {
    return std::hash<std::uint64_t>{}(id.Key()) ^ id.engine;
  }
};
