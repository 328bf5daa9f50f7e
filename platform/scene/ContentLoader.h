#pragma once

#include <filesystem>
#include <map>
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
// Wherever an object may stand, a prefab instance places a copy of another
// file's root object:
//   {"instance": "ui/ShopItem.json", "name", "tag", "layer", "active",
//    "position", "rotation", "scale",
//    "fields": {"Path/In/Instance": {"ComponentType": {...}}},
//    "components": [...], "children": [...]}
// The path is relative to the content folder ("content/..." is accepted).
// "fields" overrides by path inside the instance ("" is its root); inside
// the instance file, references that start with the file's own root name
// point inside this copy, whatever the copy is named. Instances nest.
// Problems are logged with the file and object they concern; what can be
// built is built.
class ContentLoader {
 public:
  explicit ContentLoader(Engine& engine, std::filesystem::path contentDir = ContentDir());

  // Builds the file's "objects" into the scene being composed, after placing
  // the template files it lists under "templates" (once per engine). A
  // template whose file opens with its "name" is built when first needed
  // (see Engine::DeferTemplate); what its file holds is checked then.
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
  // Where a reference written in a file points: paths that start with the
  // file's root name resolve under that root (none for scene files).
  struct Scope {
    HandleId root;
    std::string rootName;
  };
  struct PendingFields {
    HandleId component;
    Json fields;
    std::string where;
    Scope scope;
  };

  // Parsed on the loading screen's thread if it was, else read now.
  bool Read(const std::filesystem::path& file, Json& out, std::string& error);
  void PlaceTemplate(const std::filesystem::path& file);
  void BuildPlacedTemplate(const std::filesystem::path& file, SceneObject& root);
  // `into` is a template root made beforehand, built instead of a new object.
  SceneObject* BuildObject(const Json& description, SceneObject* parent, bool asTemplate, const std::string& source,
                           const Scope& scope, SceneObject* into = nullptr);
  SceneObject* BuildInstance(const Json& description, SceneObject* parent, bool asTemplate, const std::string& source,
                             const Scope& scope, SceneObject* into);
  const Json* InstanceFile(const std::string& name, std::filesystem::path& resolved);
  void OverrideFields(SceneObject& root, const Json& overrides, const std::string& where, const Scope& scope);
  void ApplyPlacement(SceneObject& object, const Json& description, const std::string& where);
  void AddComponents(SceneObject& object, const Json& components, const std::string& where, const Scope& scope);
  void ApplyFields(const std::vector<SceneObject*>& roots);
  SceneObject* ResolvePath(const std::string& path, const std::vector<SceneObject*>& roots, const Scope& scope) const;
  void Report(const std::string& message);

  Engine& engine;
  std::filesystem::path contentDir;
  std::vector<PendingFields> pending;
  std::vector<std::string> errors;
  std::map<std::filesystem::path, Json> instanceFiles;
  std::vector<std::filesystem::path> instancesBeingBuilt;
  static constexpr int kMaxObjectDepth = 100;
  int objectDepth = 0;
  struct DepthScope {
    explicit DepthScope(int& depth) : depth(depth) { ++depth; }
    ~DepthScope() { --depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    int& depth;
  };
};

}  // namespace Platform
