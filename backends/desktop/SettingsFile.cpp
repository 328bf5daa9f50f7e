/*
 * Reads a settings file whole and tells a missing file, which is normal, from one that is there
 * but cannot be read.
 */
#include "backends/desktop/SettingsFile.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/diagnostics/Log.h"

namespace Platform {

bool SettingsFile::Read(const std::filesystem::path& file, std::string& text, std::string_view reader) {
  std::error_code error;
  // The overload with an error code reports failure through the status instead of throwing.
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) return false;
  if (!std::filesystem::is_regular_file(status)) {
    Log::Error(std::string(reader) + file.string() + " is not a file; the desktop defaults stay");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream read;
  if (in) read << in.rdbuf();
  // Tests in, not read: an empty file sets the fail bit on read only, so it still succeeds with an
  // empty text.
  if (!in || in.bad()) {
    Log::Error(std::string(reader) + "cannot read " + file.string() + "; the desktop defaults stay");
    return false;
  }
  text = std::move(read).str();
  return true;
}

}  // namespace Platform
