#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Handle.h"

namespace Platform {

class Component;

// Each handle slot's generation and the component it holds, if any: what a
// typed handle reads every frame, kept where it resolves without a call into
// the engine. The engine owns one and fills it as slots come and go.
class HandleTable {
 public:
  struct Entry {
    Component* component = nullptr;
    std::uint32_t generation = 1;
  };

  explicit HandleTable(std::uint32_t serial) : serial(serial) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // The current engine's table, or null without one.
  static const HandleTable* Current() { return current; }

  // The handle is this engine's and its slot was not reused since. A null
  // handle never matches: no engine has serial 0.
  bool Matches(const HandleId& id) const {
    return id.engine == serial && id.index < entries.size() && entries[id.index].generation == id.generation;
  }
  Component* FindComponent(const HandleId& id) const { return Matches(id) ? entries[id.index].component : nullptr; }

 private:
  friend class Engine;

  static inline const HandleTable* current = nullptr;
  std::uint32_t serial;
  std::vector<Entry> entries;
};

}  // namespace Platform
