#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/storage/PrefValue.h"

namespace Platform {

// How one value is written in the prefs table (columns key, type, value), and
// the checks a row must pass to be read back: a damaged page can hand back
// rows whose bytes are anything.
class StoredValue {
 public:
  using Row = std::pair<std::string, PrefValue>;

  // A sound file may hold any bytes the game wrote; from a damaged one only
  // text that is valid UTF-8 is believed.
  enum class Source { Sound, Damaged };

  // Columns key, type, value of the current row; nothing when the row is not
  // one we could have written.
  static std::optional<Row> Read(sqlite3_stmt* statement, Source source);
  // Binds type and value to parameters 2 and 3.
  static bool Bind(sqlite3_stmt* statement, const PrefValue& value);
  static bool IsValidUtf8(const std::string& text);
};

}  // namespace Platform
