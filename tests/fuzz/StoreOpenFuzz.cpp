// The preference store opened on arbitrary bytes: after a 4-byte length (of
// the file, little-endian) come the file and then its WAL. Opening must never crash, hang or lose the
// ability to save.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/storage/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const fs::path folder = GlamDashFuzz::Scratch() / "store";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  const fs::path file = folder / "prefs.db";
  if (size < 4) return 0;
  const std::size_t length = (std::size_t{data[0]} | std::size_t{data[1]} << 8 | std::size_t{data[2]} << 16 |
                              std::size_t{data[3]} << 24) % (size - 3);
  data += 4;
  size -= 4;
  GlamDashFuzz::WriteFile(file, data, length);
  if (size > length) GlamDashFuzz::WriteFile(folder / "prefs.db-wal", data + length, size - length);
  Platform::PreferenceStore store;
  const bool opened = store.Open(file);
  for (const auto& [key, value] : store.All()) (void)key, (void)value;
  store.SetInt("fuzz", 1);
  // A damaged file is replaced by a working store, so saving works whatever it held.
  if (opened && !store.Save()) std::abort();
  store.Close();
  Platform::Log::TakeLines();
  return 0;
}
