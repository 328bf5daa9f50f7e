#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

namespace Platform {

// An ordered multicast list of (receiver, method) callbacks.
//
// A raise walks the list as it was when the raise began, so handlers may
// subscribe, unsubscribe or raise again while it runs; their edits show from
// the next raise on. Edits copy the list (they only happen when components
// are enabled or disabled), which lets a raise share it with a plain counter
// bump and never allocate. Single-threaded on purpose: no locks, no atomics.
template <class... Args>
class EventList {
  template <class Method>
  struct MemberOf;
  template <class Function, class Class>
  struct MemberOf<Function Class::*> {
    using Type = Class;
  };

  // Const methods are called through a const receiver, so subscribing one
  // with a const or a mutable pointer gives the same pair.
  template <class Method, class Class = typename MemberOf<Method>::Type>
  using TargetOf = std::conditional_t<std::is_invocable_v<Method, const Class*, const Args&...>, const Class, Class>;

 public:
  constexpr explicit EventList(std::string_view name = {}) : name(name) {}
  ~EventList() { Clear(); }
  EventList(const EventList&) = delete;
  EventList& operator=(const EventList&) = delete;

  template <class Receiver, class Method>
  requires std::is_member_function_pointer_v<Method> && std::is_invocable_v<Method, Receiver*, const Args&...>
  void Subscribe(Receiver* receiver, Method method) { Append(BindMethod(receiver, method)); }

  // Removes the last occurrence of the pair, if any.
  template <class Receiver, class Method>
  requires std::is_member_function_pointer_v<Method> && std::is_invocable_v<Method, Receiver*, const Args&...>
  void Unsubscribe(Receiver* receiver, Method method) { RemoveLast(BindMethod(receiver, method)); }

  template <class Function>
  requires std::is_function_v<Function> && std::is_invocable_v<Function*, const Args&...>
  void Subscribe(Function* function) { Append(BindFunction(function)); }

  template <class Function>
  requires std::is_function_v<Function> && std::is_invocable_v<Function*, const Args&...>
  void Unsubscribe(Function* function) { RemoveLast(BindFunction(function)); }

  void Raise(Args... args) const {
    Block* snapshot = head;
    if (snapshot == nullptr) return;
    ++snapshot->refs;
    const Callback* end = snapshot->Items() + snapshot->count;
    // Each handler already costs two taken branches (trampoline, return);
    // unrolling takes the loop's own off most of them.
#pragma GCC unroll 4
    for (const Callback* item = snapshot->Items(); item != end; ++item) item->call(*item, args...);
    Release(snapshot);
  }

  void Clear() { Replace(nullptr); }

  std::string_view Name() const { return name; }
  std::size_t size() const { return head != nullptr ? head->count : 0; }
  bool empty() const { return head == nullptr; }

 private:
  struct Callback {
    void (*call)(const Callback&, Args...);
    void* receiver;
    // Member function pointers are two words on the ABIs we ship on.
    unsigned char method[2 * sizeof(void*)];

    bool operator==(const Callback& other) const {
      return call == other.call && receiver == other.receiver && std::memcmp(method, other.method, sizeof method) == 0;
    }
  };

  // Immutable once built; freed by whoever drops the last reference, the
  // list or a raise still walking it.
  struct Block {
    std::size_t refs;
    std::size_t count;
    Callback* Items() { return reinterpret_cast<Callback*>(this + 1); }
    const Callback* Items() const { return reinterpret_cast<const Callback*>(this + 1); }
  };
  static_assert(alignof(Callback) <= alignof(Block) && sizeof(Block) % alignof(Callback) == 0);
  static_assert(std::is_trivially_copyable_v<Callback>);

  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  template <class Target, class Method>
  static void CallMethod(const Callback& callback, Args... args) {
    Method method;
    std::memcpy(&method, callback.method, sizeof method);
    (static_cast<Target*>(callback.receiver)->*method)(args...);
  }

  template <class Function>
  static void CallFunction(const Callback& callback, Args... args) {
    Function* function;
    std::memcpy(&function, callback.method, sizeof function);
    function(args...);
  }

  template <class Receiver, class Method>
  static Callback BindMethod(Receiver* receiver, Method method) {
    static_assert(sizeof(Method) <= sizeof(Callback::method), "member function pointer too wide for this ABI");
    assert(receiver != nullptr);
    using Target = TargetOf<Method>;
    // Adjust to the method's own class so the pair is the same whichever
    // derived pointer the component passes.
    Target* target = receiver;
    Callback callback{&CallMethod<Target, Method>, const_cast<void*>(static_cast<const void*>(target)), {}};
    std::memcpy(callback.method, &method, sizeof method);
    return callback;
  }

  template <class Function>
  static Callback BindFunction(Function* function) {
    static_assert(sizeof(Function*) <= sizeof(Callback::method));
    assert(function != nullptr);
    Callback callback{&CallFunction<Function>, nullptr, {}};
    std::memcpy(callback.method, &function, sizeof function);
    return callback;
  }

  static Block* Allocate(std::size_t count) {
    void* raw = ::operator new(sizeof(Block) + count * sizeof(Callback));
    return ::new (raw) Block{1, count};
  }

  static void Release(Block* block) {
    if (block == nullptr || --block->refs != 0) return;
    ::operator delete(block);
  }

  void Replace(Block* next) {
    Block* old = head;
    head = next;
    Release(old);
  }

  void Append(const Callback& callback) {
    const std::size_t count = size();
    Block* next = Allocate(count + 1);
    if (head != nullptr) std::uninitialized_copy_n(head->Items(), count, next->Items());
    std::construct_at(next->Items() + count, callback);
    Replace(next);
  }

  std::size_t FindLast(const Callback& callback) const {
    for (std::size_t i = size(); i > 0; --i) {
      if (head->Items()[i - 1] == callback) return i - 1;
    }
    return kNotFound;
  }

  void RemoveLast(const Callback& callback) {
    const std::size_t at = FindLast(callback);
    if (at == kNotFound) return;
    const std::size_t count = head->count;
    if (count == 1) {
      Replace(nullptr);
      return;
    }
    Block* next = Allocate(count - 1);
    const Callback* items = head->Items();
    std::uninitialized_copy_n(items, at, next->Items());
    std::uninitialized_copy_n(items + at + 1, count - at - 1, next->Items() + at);
    Replace(next);
  }

  Block* head = nullptr;
  std::string_view name;
};

}  // namespace Platform
