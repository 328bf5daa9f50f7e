/*
 * One typed value, where type tells which field counts, and rows sorted by key.
 */
#pragma once

#include <map>
#include <string>

namespace Platform {

enum class PrefType { Int, Float, String };

struct PrefValue {
  PrefType type = PrefType::Int;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

using PrefRows = std::map<std::string, PrefValue>;

}  // namespace Platform
