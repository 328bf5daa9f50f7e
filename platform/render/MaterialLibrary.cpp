/*
 * Reads named sets of colours from a JSON file into a map and hands out read-only pointers to
 * them. Load checks the outer shape and passes each entry to Add, which reads every key but the
 * name as a colour. A false result means something was logged, not that nothing was stored.
 */
#include "platform/render/MaterialLibrary.h"

#include "platform/scene/ContentLoader.h"
#include "platform/diagnostics/Log.h"

namespace Platform {

bool MaterialLibrary::Load(const std::filesystem::path& file) {
  Json data;
  std::string error;
  if (!ContentLoader::ReadJson(file, data, error)) {
    Log::Error("materials: " + error);
    return false;
  }
  std::string where = file.filename().string();
  if (!data.is_object() || !data.contains("materials") || !data["materials"].is_array()) {
    Log::Error("materials: " + where + " needs a \"materials\" list");
    return false;
  }
  bool clean = true;
  // Add stands left of && so that it runs for every entry; on the right, one bad entry would end
  // the reading.
  for (const Json& description : data["materials"]) clean = Add(description, where) && clean;
  return clean;
}

bool MaterialLibrary::Add(const Json& description, const std::string& where) {
  if (!description.is_object() || !description.contains("name") || !description["name"].is_string()) {
    Log::Error("materials: " + where + ": a material needs a \"name\"");
    return false;
  }
  Material material;
  material.name = description["name"].get<std::string>();
  bool clean = true;
  for (const auto& [key, value] : description.items()) {
    if (key == "name") continue;
    Color color;
    if (auto problem = ValueTraits<Color>::FromJson(value, color, ValueContext{}); !problem.empty()) {
      Log::Error("materials: " + where + ": " + material.name + "." + key + ": " + problem);
      clean = false;
      continue;
    }
    material.colors[key] = color;
  }
  // Replaces the whole earlier material, so its colours are not merged with the new ones.
  materials[material.name] = std::move(material);
  return clean;
}

const Material* MaterialLibrary::Find(const std::string& name) const {
  auto it = materials.find(name);
  return it == materials.end() ? nullptr : &it->second;
}

}  // namespace Platform
