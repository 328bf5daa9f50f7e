// publisher.json as any bytes: the publisher answers and the ad settings both
// read it at every start.
#include "FuzzSupport.h"
#include "backends/desktop/AdSettings.h"
#include "backends/desktop/PublisherAnswers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = GlamDashFuzz::Scratch() / "publisher";
  std::filesystem::create_directories(folder);
  GlamDashFuzz::WriteFile(folder / Platform::PublisherAnswers::kSettingsFile, data, size);
  Platform::PublisherAnswers::Load(folder);
  Platform::AdSettings::Load(folder);
  Platform::Log::TakeLines();
  return 0;
}
