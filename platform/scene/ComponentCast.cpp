#include "platform/scene/ComponentCast.h"

#include <mutex>
#include <unordered_map>

namespace Platform::Detail {

std::uint32_t CastClassOf(const std::type_info& type) {
  // Asked once per attached component, so a lock costs nothing that shows.
  static std::mutex guard;
  static std::unordered_map<const std::type_info*, std::uint32_t> numbers;
  std::lock_guard lock(guard);
  auto next = static_cast<std::uint32_t>(numbers.size() + 1);
  return numbers.emplace(&type, next).first->second;
}

}  // namespace Platform::Detail
