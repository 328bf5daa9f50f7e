/*
 * Converts between PrefValue and the row form the store keeps: a key, a type number and a value
 * whose SQLite type must match that number. Read takes the columns in that order and yields a
 * whole row or nothing, through one strict reader per type. Bind writes the same numbers, so the
 * two must change together. Text from a damaged source must also pass the UTF-8 check.
 */
#include "platform/storage/StoredValue.h"

#include <cstdint>
#include <limits>

#include "platform/storage/Sqlite.h"

namespace Platform {

namespace {

// Numbers on disk; never reuse one.
constexpr int kStoredInt = 1;
constexpr int kStoredFloat = 2;
constexpr int kStoredString = 3;

std::optional<int> ReadInt(sqlite3_stmt* statement, int column) {
  // SQLite would otherwise convert whatever is there, turning the text abc into 0.
  if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 wide = sqlite3_column_int64(statement, column);
  // Checked while still 64 bits wide: 3000000000 is refused here instead of being cut to a
  // different int.
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(wide);
}

std::optional<float> ReadFloat(sqlite3_stmt* statement, int column) {
  // SQLite stores NaN as NULL.
  const int type = sqlite3_column_type(statement, column);
  if (type == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  if (type != SQLITE_FLOAT) return std::nullopt;
  const double value = sqlite3_column_double(statement, column);
  constexpr double kMax = std::numeric_limits<float>::max();
  // Infinities are written as such; anything else beyond float range was not.
  if (value == std::numeric_limits<double>::infinity()) return std::numeric_limits<float>::infinity();
  if (value == -std::numeric_limits<double>::infinity()) return -std::numeric_limits<float>::infinity();
  // Must come before the cast, as converting a double outside float range is undefined.
  if (!(value <= kMax && value >= -kMax)) return std::nullopt;
  // For example, 0.5 survives the round trip, while the double 0.1 comes back as about
  // 0.1000000015 and is refused.
  const auto narrowed = static_cast<float>(value);
  // Every float we write widens exactly; a value that does not was not ours.
  if (static_cast<double>(narrowed) != value) return std::nullopt;
  return narrowed;
}

std::optional<std::string> ReadText(sqlite3_stmt* statement, int column, StoredValue::Source source) {
  if (sqlite3_column_type(statement, column) != SQLITE_TEXT) return std::nullopt;
  std::string text = Sqlite::ColumnText(statement, column);
  if (source == StoredValue::Source::Damaged && !StoredValue::IsValidUtf8(text)) return std::nullopt;
  return text;
}

}  // namespace

// Decodes each sequence to its code point, because the bit patterns alone would let overlong forms
// and surrogates through. Empty text is valid.
bool StoredValue::IsValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    std::uint32_t point = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xe0) == 0xc0) {
      extra = 1;
      point = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
      extra = 2;
      point = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
      extra = 3;
      point = lead & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra and must lie inside the text: a lone 0xC3 at
    // the end gives i + 1 equal to the size and fails.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xc0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts as 3, then 3 << 6 | 0x29 makes 0xE9.
      point = point << 6 | (next & 0x3f);
    }
    constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Indexed by the number of continuation bytes: C0 80 decodes to 0, below the 0x80 that two
    // bytes must reach, so it is refused as overlong.
    if (point < kSmallest[extra] || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

std::optional<StoredValue::Row> StoredValue::Read(sqlite3_stmt* statement, Source source) {
  std::optional<std::string> key = ReadText(statement, 0, source);
  if (!key) return std::nullopt;
  const std::optional<int> type = ReadInt(statement, 1);
  if (!type) return std::nullopt;
  PrefValue value;
  switch (*type) {
    case kStoredInt: {
      const std::optional<int> number = ReadInt(statement, 2);
      if (!number) return std::nullopt;
      value.type = PrefType::Int;
      value.intValue = *number;
      break;
    }
    case kStoredFloat: {
      const std::optional<float> number = ReadFloat(statement, 2);
      if (!number) return std::nullopt;
      value.type = PrefType::Float;
      value.floatValue = *number;
      break;
    }
    case kStoredString: {
      std::optional<std::string> text = ReadText(statement, 2, source);
      if (!text) return std::nullopt;
      value.type = PrefType::String;
      value.stringValue = std::move(*text);
      break;
    }
    default:
      return std::nullopt;
  }
  return Row{std::move(*key), std::move(value)};
}

// Fills parameters 2 and 3 only; the caller binds the key as parameter 1. Text is bound without a
// copy, so value must stay alive and unchanged until the statement has run or is bound anew. A NaN
// goes in as NULL, which ReadFloat turns back into NaN.
bool StoredValue::Bind(sqlite3_stmt* statement, const PrefValue& value) {
  switch (value.type) {
    case PrefType::Int:
      return sqlite3_bind_int(statement, 2, kStoredInt) == SQLITE_OK &&
             sqlite3_bind_int(statement, 3, value.intValue) == SQLITE_OK;
    case PrefType::Float:
      return sqlite3_bind_int(statement, 2, kStoredFloat) == SQLITE_OK &&
             sqlite3_bind_double(statement, 3, value.floatValue) == SQLITE_OK;
    case PrefType::String:
      return sqlite3_bind_int(statement, 2, kStoredString) == SQLITE_OK &&
             sqlite3_bind_text(statement, 3, value.stringValue.data(), static_cast<int>(value.stringValue.size()),
                               SQLITE_STATIC) == SQLITE_OK;
  }
  return false;
}

}  // namespace Platform
