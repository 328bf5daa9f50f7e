#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "backends/sdl2/MeshCatalog.h"
#include "platform/diagnostics/Log.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/scene/ContentLoader.h"

using namespace Platform;
using namespace Platform::Sdl2;

namespace {

// Visits an object before its children and passes through arrays without visiting them: {"a":
// [{"b": 1}]} gives two visits, the outer object and then the inner one. Plain values end the
// recursion.
void Walk(const Json& value, const std::function<void(const Json&)>& visit) {
  if (value.is_object()) {
    visit(value);
    for (const auto& [key, child] : value.items()) Walk(child, visit);
  } else if (value.is_array()) {
    for (const Json& child : value) Walk(child, visit);
  }
}

std::vector<Json> ContentFiles() {
  std::vector<Json> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ContentLoader::ContentDir())) {
    // Files directly in a render folder are left out, as they hold the descriptions that the names
    // are checked against.
    if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "render") continue;
    Json data;
    std::string error;
    // Not fatal, so one unreadable file is reported and the rest are still gathered.
    EXPECT_TRUE(ContentLoader::ReadJson(entry.path(), data, error)) << error;
    files.push_back(std::move(data));
  }
  return files;
}

}  // namespace

// A mesh nobody described is drawn as a grey box, a material without a
// colour in a colour made up from its name: both would pass unnoticed.
TEST(ContentMeshesTest, EveryMeshAndMaterialContentDrawsIsDescribed) {
  Log::SetEchoToStderr(false);
  MeshCatalog meshes;
  ASSERT_TRUE(meshes.Load(ContentLoader::ContentDir() / "render" / "meshes.json"));
  MaterialLibrary materials;
  ASSERT_TRUE(materials.Load(ContentLoader::ContentDir() / "render" / "materials.json"));
  Log::SetEchoToStderr(true);

  std::set<std::string> meshNames, materialNames;
  for (const Json& file : ContentFiles()) {
    Walk(file, [&](const Json& object) {
      const Json* fields = object.contains("fields") && object["fields"].is_object() ? &object["fields"] : nullptr;
      std::string type = object.value("type", "");
      // Walk also visits the fields objects themselves, which can have a "type" of their own;
      // without a nested "fields" they stop here.
      if (fields == nullptr) return;
      if (type == "Renderer") {
        if (fields->contains("mesh")) meshNames.insert((*fields)["mesh"].get<std::string>());
        for (const Json& material : fields->value("materials", Json::array())) materialNames.insert(material.get<std::string>());
      }
      // Skin tones swap the material of one renderer.
      if (type == "MaterialSkin") {
        for (const Json& material : fields->value("skinList", Json::array())) materialNames.insert(material.get<std::string>());
      }
      // Pickups and wish icons are drawn by stand-in rules named after their type and ID.
      if (type == "GlamDash.Collectible" && fields->contains("type") && fields->contains("id")) {
        // A collectible of type "x" with id 2 needs the meshes pickup_good_x, pickup_bad_x and
        // wish_x, and the material x_2.
        std::string item = (*fields)["type"].get<std::string>();
        for (const char* kind : {"pickup_good_", "pickup_bad_", "wish_"}) meshNames.insert(kind + item);
        materialNames.insert(item + "_" + std::to_string((*fields)["id"].get<int>()));
      }
    });
  }
  Json standIns;
  std::string error;
  ASSERT_TRUE(ContentLoader::ReadJson(ContentLoader::ContentDir() / "render" / "standins.json", standIns, error));
  for (const Json& rule : standIns["standIns"]) {
    std::string mesh = rule["mesh"].get<std::string>();
    // A name with a brace has a part still to be filled in, so it cannot be looked up as it
    // stands.
    if (mesh.find('{') == std::string::npos) meshNames.insert(mesh);
    for (const Json& material : rule.value("materials", Json::array())) {
      if (material.get<std::string>().find('{') == std::string::npos) materialNames.insert(material.get<std::string>());
    }
  }
  // With no names gathered, the mesh loop below would pass without checking anything.
  ASSERT_FALSE(meshNames.empty());
  for (const std::string& name : meshNames) EXPECT_TRUE(meshes.Has(name)) << "no mesh \"" << name << "\"";
  for (const std::string& name : materialNames) {
    const Material* material = materials.Find(name);
    // Being listed is not enough for a material: it must also have an entry called "color". The
    // null test comes first because Find is asked for names that may be unknown.
    EXPECT_TRUE(material != nullptr && material->colors.count("color") != 0) << "no colour for \"" << name << "\"";
  }
}
