#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/math/Color.h"

namespace Platform {

// A material asset as a backend needs it: named colours ("color", or "top"
// and "bottom" for a sky).
struct Material {
  std::string name;
  std::map<std::string, Color> colors;
};

// The material assets by name, read from a materials file:
//   {"materials": [{"name": "Sky_City", "top": [r, g, b], "bottom": [r, g, b]}]}
// Scene data names materials; a backend looks them up here.
class MaterialLibrary {
 public:
  // Adds the file's materials (a later one replaces an earlier of the same
  // name). Problems are logged; what can be read is read.
  bool Load(const std::filesystem::path& file);
  const Material* Find(const std::string& name) const;
  std::size_t Count() const { return materials.size(); }

 private:
  bool Add(const Json& description, const std::string& where);

  std::map<std::string, Material> materials;
};

}  // namespace Platform
