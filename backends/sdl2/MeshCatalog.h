#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backends/sdl2/Mat4.h"
#include "backends/sdl2/ProceduralMesh.h"
#include "platform/math/Color.h"
#include "platform/reflection/ValueTraits.h"

namespace Platform::Sdl2 {

// One primitive of a named mesh, placed in the mesh's own space. Its colour
// is the renderer's material colour times `shade`, unless it has its own.
struct MeshPart {
  Primitive primitive = Primitive::Box;
  Mat4 local;
  float shade = 1;
  std::optional<Color> color;
  float alpha = 1;
};

// A mesh as content names it: a few primitives, and the radius of the blob
// shadow under it (0: none).
struct MeshShape {
  std::vector<MeshPart> parts;
  float shadow = 0;
};

// Props standing in rows along both sides of a ground mesh drawn in a
// material (a track in its environment): every `spacing` units, `side`
// units beyond its edge, taking the meshes in turn.
struct Decoration {
  float spacing = 8;
  float side = 8;
  std::vector<std::pair<std::string, std::string>> meshes;  // mesh, material
};

// The meshes by name, from content/render/meshes.json:
//   {"meshes": {"hair_1": {"shadow": 0.5, "parts": [{"shape": "sphere",
//     "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z],
//     "shade": 1, "color": [r, g, b, a]}]}}}
//   "decorations": {"Track_City": {"spacing": 9, "side": 9,
//     "meshes": [["building_a", "City_Building_A"], ...]}}
// A name nobody described is drawn as a unit box and logged once.
class MeshCatalog {
 public:
  // Problems are logged; what can be read is read.
  bool Load(const std::filesystem::path& file);
  const MeshShape& Find(const std::string& name);
  bool Has(const std::string& name) const { return shapes.count(name) != 0; }
  std::size_t Count() const { return shapes.size(); }
  // The props along a ground drawn in the material, or null.
  const Decoration* DecorationFor(const std::string& material) const;

 private:
  bool ReadDecorations(const Json& table);

  std::map<std::string, MeshShape> shapes;
  std::map<std::string, Decoration> decorations;
  std::set<std::string> reported;
  MeshShape fallback{{MeshPart{}}, 0};
};

}  // namespace Platform::Sdl2
