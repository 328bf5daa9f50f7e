#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/reflection/ValueTraits.h"

namespace Platform {

class Engine;
class SceneObject;
class Component;

// Builds scene objects from authoring data (JSON), through the type
// registry. An object is
//   {"name", "tag", "layer", "active", "position", "rotation", "scale",
//    "components": [{"type", "enabled", "fields": {...}}], "children": [...]}
// A reference field names an object by its path from a root of the same
// file, or a template as "@template/Name[/child...]".
// Problems are logged with the file and object they concern; what can be
// built is built.
class ContentLoader {
 public:
  explicit ContentLoader(Engine& engine);

  // Builds the file's "objects" into the scene being composed, after loading
  // the template files it lists under "templates" (once per engine).
  bool LoadScene(const std::filesystem::path& file);
  // Builds one object tree (the file's root object) into the template store.
  SceneObject* LoadTemplate(const std::filesystem::path& file);
  // Builds object descriptions under a parent (or as roots).
  bool Build(const Json& objects, SceneObject* parent, const std::string& source);

  const std::vector<std::string>& Errors() const { return errors; }

  // Where the authoring data lives: GLAMDASH_CONTENT_DIR, else the build's.
  static std::filesystem::path ContentDir();
  static bool ReadJson(const std::filesystem::path& file, Json& out, std::string& error);

 private:
  struct PendingFields {
    HandleId component;
    Json fields;
    std::string where;
  };

  SceneObject* BuildObject(const Json& description, SceneObject* parent, bool asTemplate, const std::string& source);
  void ApplyPlacement(SceneObject& object, const Json& description, const std::string& where);
  void AddComponents(SceneObject& object, const Json& components, const std::string& where);
  void ApplyFields(const std::vector<SceneObject*>& roots);
  SceneObject* ResolvePath(const std::string& path, const std::vector<SceneObject*>& roots) const;
  void Report(const std::string& message);

  Engine& engine;
  std::vector<PendingFields> pending;
  std::vector<std::string> errors;
};

}  // namespace Platform
