#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/events/EventList.h"

namespace Platform {

// What one owner subscribed, as a value: each Add subscribes and remembers
// how to undo it, EndAll undoes them all (newest first), and so does the
// destructor, so no receiver is left on a list once it is gone.
class Subscriptions {
 public:
  Subscriptions() = default;
  ~Subscriptions() { EndAll(); }
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;

  template <class... Args, class Receiver, class Method>
  requires std::is_member_function_pointer_v<Method>
  void Add(EventList<Args...>& list, Receiver* receiver, Method method) {
    list.Subscribe(receiver, method);
    ends.push_back([&list, receiver, method] { list.Unsubscribe(receiver, method); });
  }

  void EndAll() {
    // Taken first: an unsubscribe never adds, but an owner may Add again at once.
    std::vector<std::function<void()>> ending = std::exchange(ends, {});
    for (auto it = ending.rbegin(); it != ending.rend(); ++it) (*it)();
  }

  bool empty() const { return ends.empty(); }
  std::size_t size() const { return ends.size(); }

 private:
  std::vector<std::function<void()>> ends;
};

}  // namespace Platform
