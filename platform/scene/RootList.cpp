#include "platform/scene/RootList.h"

#include <algorithm>

#include "platform/scene/Node.h"

namespace Platform {

namespace {

// Holes are closed once they outnumber the roots (and are more than a few),
// so each removal costs O(1) amortized.
constexpr std::size_t kFewHoles = 16;

}  // namespace

void RootList::Add(Node& node) {
  node.rootSlot = nodes.size();
  nodes.push_back(&node);
  ++live;
}

void RootList::Remove(Node& node) {
  std::size_t slot = node.rootSlot;
  if (slot >= nodes.size() || nodes[slot] != &node) {
    auto it = std::find(nodes.begin(), nodes.end(), &node);
    if (it == nodes.end()) return;
    slot = static_cast<std::size_t>(it - nodes.begin());
  }
  nodes[slot] = nullptr;
  --live;
  std::size_t holes = nodes.size() - live;
  if (holes > kFewHoles && holes > live) Compact();
}

std::vector<Node*>& RootList::Ordered() {
  Compact();
  return nodes;
}

void RootList::Compact() {
  std::erase(nodes, nullptr);
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i]->rootSlot = i;
}

}  // namespace Platform
