/*
 * Turns the JSON tables of meshes and decorations into maps the drawing code looks up by name. The
 * readers for single entries return a problem as text, empty when all went well, and Load logs it
 * with the mesh's name. A faulty entry is left out while the others still load, so a false result
 * can come with a partly filled catalog.
 */
#include "backends/sdl2/MeshCatalog.h"

#include "platform/diagnostics/Log.h"
#include "platform/scene/ContentLoader.h"

namespace Platform::Sdl2 {

namespace {

// A missing key counts as success and leaves `out` as the caller set it, which is how defaults
// survive.
std::string ReadVector(const Json& entry, const char* key, Vec3& out) {
  if (!entry.contains(key)) return {};
  const Json& v = entry[key];
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    return std::string(key) + " must be [x, y, z]";
  }
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  return {};
}

std::string ReadPart(const Json& entry, MeshPart& part) {
  if (!entry.is_object() || !entry.contains("shape") || !entry["shape"].is_string()) {
    return "a part needs a \"shape\"";
  }
  std::string shape = entry["shape"].get<std::string>();
  if (!PrimitiveFromName(shape, part.primitive)) return "unknown shape \"" + shape + "\"";
  // Scale has to start at one: a part that gives no scale would otherwise shrink to a point.
  Vec3 position, rotation, scale = Vec3::One();
  for (auto [key, target] : {std::pair{"position", &position}, std::pair{"rotation", &rotation},
                             std::pair{"scale", &scale}}) {
    if (auto problem = ReadVector(entry, key, *target); !problem.empty()) return problem;
  }
  // Points are scaled first, then turned, then moved. With scale 2, no rotation and position y =
  // 1, a point at y = 0.5 lands at 0.5 * 2 + 1 = 2.
  part.local = Mat4::Compose(position, Quat::FromEuler(rotation), scale);
  if (entry.contains("shade")) {
    if (!entry["shade"].is_number()) return "shade must be a number";
    part.shade = entry["shade"].get<float>();
  }
  if (entry.contains("alpha")) {
    if (!entry["alpha"].is_number()) return "alpha must be a number";
    part.alpha = entry["alpha"].get<float>();
  }
  if (entry.contains("color")) {
    Color color;
    if (auto problem = ValueTraits<Color>::FromJson(entry["color"], color, ValueContext{}); !problem.empty()) {
      return "color: " + problem;
    }
    part.color = color;
  }
  return {};
}

}  // namespace

bool MeshCatalog::Load(const std::filesystem::path& file) {
  Json data;
  std::string error;
  if (!ContentLoader::ReadJson(file, data, error)) {
    Log::Error("meshes: " + error);
    return false;
  }
  if (!data.is_object() || !data.contains("meshes") || !data["meshes"].is_object()) {
    Log::Error("meshes: " + file.string() + " needs a \"meshes\" table");
    return false;
  }
  bool clean = true;
  for (const auto& [name, entry] : data["meshes"].items()) {
    MeshShape shape;
    std::string problem;
    if (!entry.is_object() || !entry.contains("parts") || !entry["parts"].is_array()) {
      problem = "needs a \"parts\" list";
    }
    // The first problem ends the loop. The half-read part is still pushed, which does no harm
    // because the whole shape is dropped below.
    for (std::size_t i = 0; problem.empty() && i < entry["parts"].size(); ++i) {
      MeshPart part;
      problem = ReadPart(entry["parts"][i], part);
      shape.parts.push_back(part);
    }
    if (problem.empty() && entry.contains("shadow")) {
      if (entry["shadow"].is_number()) {
        shape.shadow = entry["shadow"].get<float>();
      } else {
        problem = "shadow must be a radius";
      }
    }
    if (!problem.empty()) {
      Log::Error("meshes: " + name + ": " + problem);
      clean = false;
      continue;
    }
    // Assigning replaces a mesh of the same name from an earlier Load; other names already loaded
    // stay.
    shapes[name] = std::move(shape);
  }
  // The call stands left of `&&` so that decorations are read even when a mesh has failed.
  if (data.contains("decorations")) clean = ReadDecorations(data["decorations"]) && clean;
  return clean;
}

bool MeshCatalog::ReadDecorations(const Json& table) {
  if (!table.is_object()) {
    Log::Error("meshes: \"decorations\" must be a table by material");
    return false;
  }
  bool clean = true;
  for (const auto& [material, entry] : table.items()) {
    Decoration decoration;
    decoration.spacing = entry.value("spacing", 8.0f);
    decoration.side = entry.value("side", 8.0f);
    // Malformed pairs are skipped without a message; the entry is refused only if no usable pair
    // remains or its spacing is 0.5 or less.
    for (const Json& pair : entry.value("meshes", Json::array())) {
      if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
        decoration.meshes.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
      }
    }
    if (decoration.spacing <= 0.5f || decoration.meshes.empty()) {
      Log::Error("meshes: decorations of " + material + " need a spacing over 0.5 and [mesh, material] pairs");
      clean = false;
      continue;
    }
    decorations[material] = std::move(decoration);
  }
  return clean;
}

const Decoration* MeshCatalog::DecorationFor(const std::string& material) const {
  auto it = decorations.find(material);
  return it == decorations.end() ? nullptr : &it->second;
}

// The reference points into the map or at the shared fallback box. Inserting into `reported`
// succeeds only the first time for a name, which keeps a mesh drawn every frame from flooding the
// log.
const MeshShape& MeshCatalog::Find(const std::string& name) {
  if (auto it = shapes.find(name); it != shapes.end()) return it->second;
  if (reported.insert(name).second) Log::Warning("meshes: no mesh \"" + name + "\": drawn as a box");
  return fallback;
}

}  // namespace Platform::Sdl2
