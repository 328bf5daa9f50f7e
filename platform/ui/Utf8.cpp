/*
 * Converts between UTF-8 bytes and code points, and counts UTF-16 units without building a string.
 * Decoding and counting both step through the text with Next, so they agree on what malformed
 * input turns into. Encoding swaps values that are no valid code point for the same replacement
 * character.
 */
#include "platform/ui/Utf8.h"

namespace Platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point at text[at], advancing at; U+FFFD for a bad byte.
char32_t Next(std::string_view text, std::size_t& at) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and fail
  // the comparisons below.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // The lead's high bits give the number of continuation bytes: 110 one, 1110 two, 11110 three. A
  // stray continuation byte, or 0xF8 and above, gives -1.
  int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  // at + extra is the index of the last byte needed, so this also catches a sequence cut off by
  // the end of the text.
  if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
    ++at;
    return kReplacement;
  }
  // Keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three continuation bytes.
  char32_t value = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = byte(at + static_cast<std::size_t>(i));
    // Only the lead is consumed on failure, so good text after it survives: E2 41 42 reads as
    // U+FFFD, A, B.
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3F);
  }
  // The smallest value that needs each length, indexed by extra. C0 80 decodes to 0, below 0x80,
  // so it is rejected as overlong.
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  bool overlong = value < kSmallest[extra];
  bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) {
    ++at;
    return kReplacement;
  }
  at += static_cast<std::size_t>(extra) + 1;
  return value;
}

}  // namespace

std::u32string Utf8::Decode(std::string_view text) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is enough room.
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) out.push_back(Next(text, at));
  return out;
}

std::size_t Utf8::Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) units += Next(text, at) > 0xFFFF ? 2 : 1;
  return units;
}

std::string Utf8::Encode(std::u32string_view codePoints) {
  std::string out;
  for (char32_t c : codePoints) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace Platform
