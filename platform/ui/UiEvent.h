#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {

// A widget's list of handlers (a button's clicks, an input's end of edit).
// Handlers can be added, removed one by one and cleared; they run in the
// order they were added. A handler that is a component's method is skipped
// once that component is destroyed, so a widget never calls into a dead one.
template <class... Args>
class UiEvent {
 public:
  using ListenerId = std::uint64_t;

  ListenerId AddListener(std::function<void(Args...)> handler) {
    if (!handler) return 0;
    Listener listener;
    listener.id = ++lastId;
    listener.call = std::move(handler);
    listeners.push_back(std::move(listener));
    return lastId;
  }

  // receiver->method(args...), removable by the same pair.
  template <class Receiver, class Method>
  requires std::is_member_function_pointer_v<Method> && std::is_invocable_v<Method, Receiver*, Args...> ListenerId
  AddListener(Receiver* receiver, Method method) {
    Listener listener;
    listener.id = ++lastId;
    listener.call = [receiver, method](Args... args) { (receiver->*method)(args...); };
    listener.receiver = static_cast<const void*>(receiver);
    std::memcpy(listener.method, &method, std::min(sizeof method, sizeof listener.method));
    if constexpr (std::is_base_of_v<Component, Receiver>) {
      listener.owner = receiver->Id();
      listener.hasOwner = true;
    }
    listeners.push_back(std::move(listener));
    return lastId;
  }

  void RemoveListener(ListenerId id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
  }

  template <class Receiver, class Method>
  requires std::is_member_function_pointer_v<Method>
  void RemoveListener(Receiver* receiver, Method method) {
    unsigned char bytes[sizeof(Listener::method)] = {};
    std::memcpy(bytes, &method, std::min(sizeof method, sizeof bytes));
    const void* target = static_cast<const void*>(receiver);
    std::erase_if(listeners, [&](const Listener& l) {
      return l.receiver == target && std::memcmp(l.method, bytes, sizeof bytes) == 0;
    });
  }

  void RemoveAllListeners() { listeners.clear(); }
  std::size_t ListenerCount() const { return listeners.size(); }

  // Runs the handlers as they were when the call began: handlers may add or
  // remove handlers (their own too) while it runs.
  void Invoke(Args... args) const {
    std::vector<Listener> snapshot = listeners;
    for (const Listener& listener : snapshot) {
      if (listener.hasOwner && ResolveComponent(listener.owner) == nullptr) continue;
      listener.call(args...);
    }
  }

 private:
  struct Listener {
    ListenerId id = 0;
    std::function<void(Args...)> call;
    const void* receiver = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};
    HandleId owner;
    bool hasOwner = false;
  };

  std::vector<Listener> listeners;
  ListenerId lastId = 0;
};

}  // namespace Platform
