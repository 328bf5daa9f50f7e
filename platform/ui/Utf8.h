#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Platform {

// UTF-8 as the labels hold it. Malformed bytes read as U+FFFD, one per bad
// byte, so a broken string still measures and draws.
class Utf8 {
 public:
  static std::u32string Decode(std::string_view text);
  // The length a UTF-16 string of the same text has: characters outside the
  // basic plane count twice.
  static std::size_t Utf16Length(std::string_view text);
  static std::string Encode(std::u32string_view codePoints);
};

}  // namespace Platform
