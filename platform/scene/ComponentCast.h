#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace Platform {

class Component;

namespace Detail {

// Concrete component classes get a small number when their first component
// is attached; casts keep their answers by it. Past this many classes a
// cast is asked every time.
inline constexpr std::uint32_t kCastClasses = 256;

// The number of a concrete class: the same for every caller, from 1 up.
std::uint32_t CastClassOf(const std::type_info& type);

// What a dynamic_cast from Component to one target class answers for one
// concrete class: the same for every object of that class.
struct CastAnswer {
  std::int16_t offset = 0;
  std::uint8_t known = 0;
  std::uint8_t is = 0;
};

}  // namespace Detail

// The component as a T (a class deriving from Component, or an interface
// one implements), or null: what dynamic_cast answers, without its cost on
// the lookups and typed handles every frame makes. The cast is asked once
// per concrete class and target; later objects of that class read the answer.
template <class T, class C>
T* CastComponent(C* component) {
  static_assert(std::is_same_v<std::remove_const_t<C>, Component>);
  if constexpr (std::is_same_v<std::remove_const_t<T>, Component>) {
    return component;
  } else {
    if (component == nullptr) return nullptr;
    using Bytes = std::conditional_t<std::is_const_v<C>, const char, char>;
    const std::uint32_t index = component->castClass;
    // Per thread, so no lock: the answers are a pure function of the classes.
    static thread_local Detail::CastAnswer answers[Detail::kCastClasses];
    if (index != 0 && index < Detail::kCastClasses && answers[index].known != 0) {
      const Detail::CastAnswer& answer = answers[index];
      if (answer.is == 0) return nullptr;
      return reinterpret_cast<T*>(reinterpret_cast<Bytes*>(component) + answer.offset);
    }
    T* cast = dynamic_cast<T*>(component);
    if (index == 0 || index >= Detail::kCastClasses) return cast;
    std::ptrdiff_t offset = cast != nullptr ? reinterpret_cast<Bytes*>(cast) - reinterpret_cast<Bytes*>(component) : 0;
    if (offset < std::numeric_limits<std::int16_t>::min() || offset > std::numeric_limits<std::int16_t>::max()) return cast;
    answers[index] = {static_cast<std::int16_t>(offset), 1, static_cast<std::uint8_t>(cast != nullptr)};
    return cast;
  }
}

}  // namespace Platform
