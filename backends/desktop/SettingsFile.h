#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// The data folder's publisher.json, read whole before anything parses it.
class SettingsFile {
 public:
  // False when there is nothing to read: no file (silently), or something
  // that cannot be read as one (a folder, an unreadable file: logged with
  // the reader's name in front).
  static bool Read(const std::filesystem::path& file, std::string& text, std::string_view reader);
};

}  // namespace Platform
