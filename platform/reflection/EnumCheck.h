#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

namespace Platform {

// The enumerator's own identifier, read from the compiler's name of this
// function ("... [with auto V = Platform::ImageType::Sliced; ...]"); empty
// when V is no enumerator ("(Platform::ImageType)2").
template <auto V>
consteval std::string_view EnumeratorIdentifier() {
  std::string_view function = __PRETTY_FUNCTION__;
  std::size_t start = function.find("V = ");
  if (start == std::string_view::npos) return {};
  start += 4;
  std::size_t end = function.find_first_of(";]", start);
  std::string_view spelled = function.substr(start, end - start);
  if (spelled.find('(') != std::string_view::npos) return {};
  std::size_t colons = spelled.rfind("::");
  return colons == std::string_view::npos ? spelled : spelled.substr(colons + 2);
}

// A name table (indexed by value from 0) spells every enumerator as the
// enum does, in order, and the enum has no value past its end.
template <class E, auto& names, std::size_t... I>
consteval bool NamesSpellEnum(std::index_sequence<I...>) {
  return ((EnumeratorIdentifier<static_cast<E>(I)>() == names[I]) && ...) &&
         EnumeratorIdentifier<static_cast<E>(sizeof...(I))>().empty();
}

template <class E, auto& names>
consteval bool NamesSpellEnum() {
  return NamesSpellEnum<E, names>(std::make_index_sequence<names.size()>{});
}

}  // namespace Platform
