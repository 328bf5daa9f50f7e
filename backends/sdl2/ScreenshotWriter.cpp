/*
 * Turns pictures read back from GL into PNG files, either at once on the caller's thread or
 * through a queue served by one worker. Queue and the worker share the job list and two flags
 * under one mutex, which the worker releases while it encodes, so queuing never waits for a file.
 * Failures travel as text, with an empty string meaning success.
 */
#include "backends/sdl2/ScreenshotWriter.h"

#include <algorithm>
#include <system_error>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace Platform::Sdl2 {

// The thread member is declared last, so the mutex, conditions and flags exist before Work touches
// them.
ScreenshotWriter::ScreenshotWriter() : worker([this] { Work(); }) {}

ScreenshotWriter::~ScreenshotWriter() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  worker.join();
}

void ScreenshotWriter::Queue(Picture picture, std::filesystem::path path, Done done) {
  {
    std::lock_guard lock(mutex);
    jobs.push_back({std::move(picture), std::move(path), std::move(done)});
  }
  wake.notify_one();
}

void ScreenshotWriter::Drain() {
  std::unique_lock lock(mutex);
  // A job leaves the list before it is written, so an empty list alone could mean a half-written
  // file; busy covers that gap.
  idle.wait(lock, [this] { return jobs.empty() && !busy; });
}

void ScreenshotWriter::Work() {
  std::unique_lock lock(mutex);
  while (true) {
    wake.wait(lock, [this] { return stopping || !jobs.empty(); });
    if (jobs.empty()) return;  // stopping, nothing left
    Job job = std::move(jobs.front());
    jobs.pop_front();
    busy = true;
    lock.unlock();
    std::string error = WritePng(job.picture, job.path);
    // Runs unlocked, so it may call Queue, but Drain here would wait forever because busy is still
    // set.
    if (job.done) job.done(job.path, error);
    lock.lock();
    busy = false;
    if (jobs.empty()) idle.notify_all();
  }
}

std::string ScreenshotWriter::WritePng(const Picture& picture, const std::filesystem::path& path) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4) {
    return "no picture to write";
  }
  std::error_code failure;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), failure);
  if (failure) return path.parent_path().string() + ": " + failure.message();
  // GL rows come bottom first; PNG wants the top row first.
  std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
  std::vector<std::uint8_t> flipped(picture.rgba.size());
  for (std::size_t row = 0; row < static_cast<std::size_t>(picture.height); ++row) {
    // With height 3, rows 0, 1, 2 are taken from rows 2, 1, 0.
    std::size_t from = (static_cast<std::size_t>(picture.height) - 1 - row) * stride;
    std::copy_n(picture.rgba.begin() + static_cast<std::ptrdiff_t>(from), stride,
                flipped.begin() + static_cast<std::ptrdiff_t>(row * stride));
  }
  if (stbi_write_png(path.string().c_str(), picture.width, picture.height, 4, flipped.data(),
                     static_cast<int>(stride)) == 0) {
    return path.string() + ": could not be written";
  }
  return {};
}

}  // namespace Platform::Sdl2
