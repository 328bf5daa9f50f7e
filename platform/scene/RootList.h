#pragma once

#include <cstddef>
#include <vector>

namespace Platform {

class Node;

// A scene's root nodes in order. A removed root leaves a hole that is closed
// in bulk later, so tearing a scene down root by root stays linear; each
// node remembers where it stands to be found without a search.
class RootList {
 public:
  // Iterates the roots in order, past the holes.
  class Iterator {
   public:
    Iterator(Node* const* at, Node* const* end) : at(at), end(end) { Skip(); }
    Node* operator*() const { return *at; }
    Iterator& operator++() {
      ++at;
      Skip();
      return *this;
    }
    bool operator==(const Iterator& other) const { return at == other.at; }

   private:
    void Skip() {
      while (at != end && *at == nullptr) ++at;
    }
    Node* const* at;
    Node* const* end;
  };

  Iterator begin() const { return {nodes.data(), nodes.data() + nodes.size()}; }
  Iterator end() const { return {nodes.data() + nodes.size(), nodes.data() + nodes.size()}; }
  bool empty() const { return live == 0; }
  std::size_t size() const { return live; }

  void Add(Node& node);
  void Remove(Node& node);
  // The roots without holes, for code that works with sibling positions.
  // Reordering it is allowed: a node out of place is then found by a search.
  std::vector<Node*>& Ordered();

 private:
  void Compact();

  std::vector<Node*> nodes;  // nullptr: a removed root
  std::size_t live = 0;
};

}  // namespace Platform
