#pragma once

#include <string>

#include "platform/reflection/ValueTraits.h"

namespace Platform {

// A sound asset, known by its name. Nothing is decoded on the headless
// backend, so the length in seconds is authoring data; 0 means unknown and
// is heard as a click.
struct AudioClip {
  std::string name;
  float length = 0;

  bool IsNull() const { return name.empty(); }
  // Two references name the same asset.
  bool SameAsset(const AudioClip& other) const { return name == other.name; }
  bool operator==(const AudioClip&) const = default;
};

// Written as its name (null for none); read from a name or from
// {"name", "length"}.
template <>
struct ValueTraits<AudioClip> : ValueTraitsBase<AudioClip> {
  static std::string TypeName() { return "clip"; }
  static Json ToJson(const AudioClip& clip, const ValueContext&) {
    if (clip.IsNull()) return nullptr;
    return clip.name;
  }
  static std::string FromJson(const Json& j, AudioClip& out, const ValueContext&) {
    if (j.is_null()) {
      out = {};
      return {};
    }
    if (j.is_string()) {
      out = {j.get<std::string>(), 0};
      return {};
    }
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
      return "expected a clip name or {\"name\", \"length\"}, got " + DescribeJson(j);
    }
    AudioClip read{j["name"].get<std::string>(), 0};
    for (const auto& [key, value] : j.items()) {
      if (key == "name") continue;
      if (key != "length") return "unknown clip field \"" + key + "\"";
      if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0) {
        return "clip length must be 0 or more seconds, got " + DescribeJson(value);
      }
      read.length = value.get<float>();
    }
    out = std::move(read);
    return {};
  }
};

}  // namespace Platform
