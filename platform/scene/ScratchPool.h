#pragma once

#include <utility>
#include <vector>

namespace Platform {

// Lists reused by work that may nest (hiding an object can hide another from
// inside a callback): each lease has a list of its own and gives it back,
// emptied but keeping its room, so a running game's frames allocate nothing.
template <class T>
class ScratchPool {
 public:
  class Lease {
   public:
    explicit Lease(ScratchPool& owner) : pool(owner), list(owner.Take()) {}
    ~Lease() { pool.Give(std::move(list)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    std::vector<T>& operator*() { return list; }
    std::vector<T>* operator->() { return &list; }

   private:
    ScratchPool& pool;
    std::vector<T> list;
  };

  Lease Borrow() { return Lease(*this); }

 private:
  std::vector<T> Take() {
    if (spare.empty()) return {};
    std::vector<T> list = std::move(spare.back());
    spare.pop_back();
    return list;
  }
  void Give(std::vector<T> list) {
    list.clear();
    spare.push_back(std::move(list));
  }

  std::vector<std::vector<T>> spare;
};

}  // namespace Platform
