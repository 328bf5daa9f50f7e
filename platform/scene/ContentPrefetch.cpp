/*
 * Reads a scene file and the files its instance entries lead to on a worker thread, then hands
 * each parsed document out once. Start runs ParseAll on the worker and stores its map in parsed;
 * Take and Drop join the worker before they touch that map, so no lock guards it. Paths are
 * normalized the same way when stored and when looked up.
 */
#include "platform/scene/ContentPrefetch.h"

#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/scene/ContentLoader.h"

namespace Platform {

namespace {

constexpr std::string_view kContentPrefix = "content/";

// Every "instance" named anywhere in the document; a list, not recursion, so
// no nesting depth can overflow the stack.
std::vector<std::string> InstancesIn(const Json& document) {
  std::vector<std::string> names;
  std::vector<const Json*> open = {&document};
  while (!open.empty()) {
    const Json* value = open.back();
    open.pop_back();
    if (value->is_object()) {
      auto instance = value->find("instance");
      if (instance != value->end() && instance->is_string()) names.push_back(instance->get<std::string>());
    }
    if (value->is_structured()) {
      for (const Json& child : *value) open.push_back(&child);
    }
  }
  return names;
}

}  // namespace

ContentPrefetch::~ContentPrefetch() { Finish(); }

void ContentPrefetch::Start(const std::filesystem::path& sceneFile, const std::filesystem::path& contentDir) {
  Drop();
  // The paths are captured by value because the caller's may be gone while the worker runs. Drop
  // has joined the previous worker by now; assigning over a joinable thread would terminate the
  // program.
  worker = std::thread([this, sceneFile, contentDir] { parsed = ParseAll(sceneFile, contentDir); });
}

std::optional<Json> ContentPrefetch::Take(const std::filesystem::path& file) {
  Finish();
  auto found = parsed.find(file.lexically_normal());
  if (found == parsed.end()) return std::nullopt;
  Json taken = std::move(found->second);
  parsed.erase(found);
  return taken;
}

std::filesystem::path ContentPrefetch::InstancePath(const std::filesystem::path& contentDir, const std::string& name) {
  std::filesystem::path resolved = contentDir / name;
  std::error_code ignored;
  // The prefix is cut only when the path as written does not exist: content/a.json under data is
  // tried as data/content/a.json, then becomes data/a.json.
  if (!std::filesystem::exists(resolved, ignored) && name.rfind(kContentPrefix, 0) == 0) {
    resolved = contentDir / name.substr(kContentPrefix.size());
  }
  return resolved.lexically_normal();
}

std::map<std::filesystem::path, Json> ContentPrefetch::ParseAll(const std::filesystem::path& sceneFile,
                                                                const std::filesystem::path& contentDir) {
  std::map<std::filesystem::path, Json> files;
  std::set<std::filesystem::path> seen;
  std::vector<std::filesystem::path> next = {sceneFile.lexically_normal()};
  while (!next.empty()) {
    std::filesystem::path file = std::move(next.back());
    next.pop_back();
    // Marked before reading, so a file placed twice, or files that place each other, are read
    // once, even when reading fails.
    if (!seen.insert(file).second) continue;
    Json document;
    std::string ignored;
    if (!ContentLoader::ReadJson(file, document, ignored)) continue;
    for (const std::string& name : InstancesIn(document)) next.push_back(InstancePath(contentDir, name));
    files.emplace(std::move(file), std::move(document));
  }
  return files;
}

void ContentPrefetch::Drop() {
  Finish();
  parsed.clear();
}

void ContentPrefetch::Finish() {
  if (worker.joinable()) worker.join();
}

}  // namespace Platform
