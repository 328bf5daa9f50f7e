#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform::Sdl2 {

// An RGBA picture read back from GL: rows bottom first, as GL gives them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// Writes PNG files on a thread of its own: encoding a full screen takes
// around a tenth of a second, far more than a frame. Pictures are written in
// the order they were queued; the destructor writes what is still queued.
class ScreenshotWriter {
 public:
  // Called on the writer thread after each file: the path and, on failure,
  // the reason (empty when written).
  using Done = std::function<void(const std::filesystem::path&, const std::string& error)>;

  ScreenshotWriter();
  ~ScreenshotWriter();
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  void Queue(Picture picture, std::filesystem::path path, Done done = {});
  // Blocks until everything queued so far is on disk.
  void Drain();

  // Encodes now, on the caller's thread; empty when written.
  static std::string WritePng(const Picture& picture, const std::filesystem::path& path);

 private:
  struct Job {
    Picture picture;
    std::filesystem::path path;
    Done done;
  };
  void Work();

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<Job> jobs;
  bool busy = false;
  bool stopping = false;
  std::thread worker;
};

}  // namespace Platform::Sdl2
