/*
 * Turns a running session into lines of text, reads such a file back, and computes the content
 * digest that ties a recording to its levels. Frames are merely counted until a request or the
 * final write flushes them into one step line, which keeps steps and requests in the order they
 * happened. Write and Read share one layout: the magic line, a JSON header behind a hash sign, the
 * requests, then the expectations behind their own prefix.
 */
#include "app/ReplayRecorder.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "platform/scene/ContentLoader.h"

namespace GlamDash {

namespace {

constexpr float kPhoneFrame = 1.0f / 60;  // the automation step's own
constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Bytes are taken as unsigned char so that values above 127 do not sign-extend into the upper
// bits. The product wraps modulo 2^64, and further calls continue from the hash so far.
void Mix(std::uint64_t& hash, const std::string& bytes) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= kFnvPrime;
  }
}

std::string Dump(const Platform::Json& value) {
  return value.dump(-1, ' ', false, Platform::Json::error_handler_t::replace);
}

}  // namespace

void ReplayRecorder::FlushFrames() {
  // Without this return, two requests in a row would get a step of zero frames between them.
  if (pendingFrames == 0) return;
  Platform::Json step{{"cmd", "step"}, {"frames", pendingFrames}};
  // The frame time is written only when it differs from the step's default, so a 1/60 session has
  // plain step lines.
  if (frameTime != kPhoneFrame) step["dt"] = frameTime;
  lines.push_back(Dump(step));
  pendingFrames = 0;
}

void ReplayRecorder::Request(Platform::Json request) {
  // Frames counted so far came before this request: 90 frames and then a touch must give the step
  // line first.
  FlushFrames();
  lines.push_back(Dump(request));
}

std::string ReplayRecorder::Write(const std::filesystem::path& file, const Platform::Json& expect) {
  // Frames after the last request are still only a count and would be lost without this.
  FlushFrames();
  std::ofstream out(file, std::ios::trunc);
  if (!out) return "cannot write " + file.string();
  out << kMagic << '\n' << "# " << Dump(header) << '\n';
  for (const std::string& line : lines) out << line << '\n';
  out << kExpect << Dump(expect) << '\n';
  // Output is buffered, so a failure such as a full disk may surface only at the flush; the stream
  // is tested again after it.
  out.flush();
  if (!out) return "cannot write " + file.string();
  return {};
}

std::string ReplayRecorder::ContentVersion() {
  std::filesystem::path root = Platform::ContentLoader::ContentDir();
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) files.push_back(it->path());
  }
  // Directory order is unspecified, and the hash depends on order, so the paths are sorted first.
  std::sort(files.begin(), files.end());
  std::uint64_t hash = kFnvOffset;
  for (const auto& path : files) {
    // The path is hashed relative to the root and with forward slashes, so moving the content
    // folder does not change the digest.
    Mix(hash, std::filesystem::relative(path, root).generic_string());
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Mix(hash, bytes.str());
  }
  std::ostringstream text;
  text << std::hex << std::setw(16) << std::setfill('0') << hash;
  return text.str();
}

std::string ReplayRecorder::Read(const std::filesystem::path& file, Recording& out) {
  std::ifstream in(file);
  if (!in) return "cannot read " + file.string();
  std::string line;
  if (!std::getline(in, line) || line != kMagic) return file.string() + " is not a glamdash replay";
  int number = 1;
  const std::string expect = kExpect;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty()) continue;
    std::string where = file.string() + ":" + std::to_string(number);
    // The expect prefix also begins with a hash sign, so it has to be tested before the general
    // comment case.
    bool isExpect = line.rfind(expect, 0) == 0;
    bool isComment = !isExpect && line[0] == '#';
    std::string text = isExpect ? line.substr(expect.size()) : isComment ? line.substr(1) : line;
    Platform::Json value = Platform::Json::parse(text, nullptr, false);
    if (value.is_discarded()) {
      if (isComment) continue;  // a free comment
      return where + ": not JSON";
    }
    if (isExpect) {
      out.expect = std::move(value);
    } else if (isComment) {
      // The first comment that parses as JSON becomes the header; later ones are dropped.
      if (out.header.is_null()) out.header = std::move(value);
    } else {
      out.requests.push_back(std::move(value));
    }
  }
  return {};
}

}  // namespace GlamDash
