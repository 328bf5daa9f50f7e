#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/reflection/ValueTraits.h"

namespace Platform {

// Parses a scene file and every instance file it places, transitively, on a
// thread of its own while the loading screen shows: composing the scene then
// takes them parsed instead of reading them in its one frame. Never logs; a
// file it cannot read or parse is left to the loader, which reports it.
class ContentPrefetch {
 public:
  ContentPrefetch() = default;
  ~ContentPrefetch();
  ContentPrefetch(const ContentPrefetch&) = delete;
  ContentPrefetch& operator=(const ContentPrefetch&) = delete;

  // Drops what an earlier prefetch left untaken.
  void Start(const std::filesystem::path& sceneFile, const std::filesystem::path& contentDir);
  // The file as parsed, handed over once; waits for the thread. Nothing when
  // it was not prefetched or did not parse.
  std::optional<Json> Take(const std::filesystem::path& file);
  // Once the scene is composed: what was not taken is not kept.
  void Drop();

  // Where an instance named in a file lives: relative to the content folder,
  // "content/..." accepted.
  static std::filesystem::path InstancePath(const std::filesystem::path& contentDir, const std::string& name);

 private:
  static std::map<std::filesystem::path, Json> ParseAll(const std::filesystem::path& sceneFile,
                                                        const std::filesystem::path& contentDir);
  void Finish();

  std::thread worker;
  // Written by the worker only until it is joined.
  std::map<std::filesystem::path, Json> parsed;
};

}  // namespace Platform
