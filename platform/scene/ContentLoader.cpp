/*
 * Turns JSON files into scene objects and templates in two passes. The first walks the
 * descriptions depth first, creating objects, placing them and attaching components, while field
 * values are only queued in the pending list. The second, ApplyFields, sets those values once the
 * tree stands, so a reference may name an object built later. Templates that open with their name
 * get an empty root at once and are filled by a callback. Problems collect in a growing list, and
 * LoadScene and Build compare its length before and after to choose their result.
 */
#include "platform/scene/ContentLoader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/scene/ContentPrefetch.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

namespace Platform {

namespace {

constexpr std::string_view kTemplatePrefix = "@template/";
// Deeper than any screen needs; stops a file that places itself.
constexpr std::size_t kMaxInstanceDepth = 16;
// An instance's own keys that replace those of the file's root object.
constexpr const char* kPlacementKeys[] = {"name", "tag", "layer", "position", "rotation", "scale"};

// An empty path gives no parts and a trailing slash adds none, but a leading or doubled slash
// gives an empty part: "a//b" becomes "a", "", "b".
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream stream(path);
  std::string part;
  while (std::getline(stream, part, '/')) parts.push_back(part);
  return parts;
}

// Follows the names from index `from` on: for "Shop/List/Item" and 1, it looks for "List" below
// `at`, then "Item" below that. The first child of a matching name is taken for good, so a later
// sibling of the same name is not searched even if it alone holds the rest. A null start gives
// null, and no parts left gives `at` itself.
SceneObject* Descend(SceneObject* at, const std::vector<std::string>& parts, std::size_t from) {
  for (std::size_t i = from; at != nullptr && i < parts.size(); ++i) {
    SceneObject* next = nullptr;
    for (Node* child : at->GetNode().Children()) {
      if (child->Object().Name() == parts[i]) {
        next = &child->Object();
        break;
      }
    }
    at = next;
  }
  return at;
}

// The object's "name" when it is the file's first key: enough to place a
// template without parsing the rest of its file.
class LeadingName : public nlohmann::json_sax<Json> {
 public:
  std::string name;
  // The name means something only when this is true: a file that is just a string also lands in
  // `name`.
  bool found = false;

  // Accepts the file's outermost object and nothing nested: the counter is 0 for the first brace,
  // so a "name" that holds an object stops the parse.
  bool start_object(std::size_t) override { return events++ == 0; }
  bool key(string_t& value) override {
    // Any other first key returns false and ends the parse, so a "name" further down does not
    // count.
    nameNext = value == "name";
    return nameNext;
  }
  bool string(string_t& value) override {
    found = nameNext;
    name = value;
    // Ends the parse on success too, so nothing after the name is looked at. That makes the
    // parse's own result useless here; `found` carries the answer.
    return false;
  }
  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool end_object() override { return false; }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  int events = 0;
  bool nameNext = false;
};

// The name stands at the top: the head of the file is read, all of it only
// when the head cannot tell (a truncated head reads as a parse error).
bool ReadLeadingName(const std::filesystem::path& file, std::string& name) {
  constexpr std::streamsize kHead = 4096;
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return false;
  std::string text(static_cast<std::size_t>(kHead), '\0');
  stream.read(text.data(), kHead);
  // A file shorter than 4096 bytes leaves zero bytes at the end of the buffer, which must go
  // before parsing.
  text.resize(static_cast<std::size_t>(stream.gcount()));
  LeadingName reader;
  Json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true, true);
  // The stream is still good only when the full 4096 bytes came in, so a short file is not tried
  // twice. In a 10000-byte file whose opening comment runs past the head, the other 5904 bytes are
  // appended and the parse starts over from the top.
  if (!reader.found && stream) {
    std::stringstream rest;
    rest << stream.rdbuf();
    text += rest.str();
    // Needs a fresh reader: one that has already counted the opening brace would refuse it the
    // second time.
    reader = LeadingName();
    Json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true, true);
  }
  name = reader.name;
  return reader.found;
}

}  // namespace

ContentLoader::ContentLoader(Engine& engine, std::filesystem::path contentDir)
    : engine(engine), contentDir(std::move(contentDir)) {}

std::filesystem::path ContentLoader::ContentDir() {
  // A variable that is set but empty counts as unset, so the path compiled into the build is used.
  if (const char* dir = std::getenv("GLAMDASH_CONTENT_DIR"); dir != nullptr && *dir != '\0') return dir;
  return GLAMDASH_CONTENT_DIR;
}

bool ContentLoader::ReadJson(const std::filesystem::path& file, Json& out, std::string& error) {
  std::ifstream stream(file);
  if (!stream) {
    error = "cannot read " + file.string();
    return false;
  }
  std::stringstream text;
  text << stream.rdbuf();
  // The two flags turn exceptions off and allow comments in the file. Bad text therefore comes
  // back as a discarded value, which the next check turns into an error message.
  out = Json::parse(text.str(), nullptr, false, true);
  if (out.is_discarded()) {
    error = "not valid JSON: " + file.string();
    return false;
  }
  return true;
}

bool ContentLoader::Read(const std::filesystem::path& file, Json& out, std::string& error) {
  // A prefetched value is moved out and the disk is left alone. `error` can be filled only by the
  // ReadJson path below.
  if (std::optional<Json> parsed = engine.Prefetched().Take(file)) {
    out = std::move(*parsed);
    return true;
  }
  return ReadJson(file, out, error);
}

void ContentLoader::Report(const std::string& message) {
  errors.push_back(message);
  Log::Error("content: " + message);
}

bool ContentLoader::LoadScene(const std::filesystem::path& file) {
  Json scene;
  std::string error;
  if (!Read(file, scene, error)) {
    Report(error);
    return false;
  }
  if (!scene.is_object()) {
    Report(file.string() + ": a scene file holds one object, got " + DescribeJson(scene));
    return false;
  }
  // Counts only this call's problems. A scene with one bad template entry still gets its other
  // templates and objects, yet the result is false.
  std::size_t errorsBefore = errors.size();
  if (scene.contains("templates")) {
    if (!scene["templates"].is_array()) Report(file.string() + ": \"templates\" must be a list of file names");
    for (const Json& entry : scene["templates"].is_array() ? scene["templates"] : Json::array()) {
      if (!entry.is_string()) {
        Report(file.string() + ": a template entry must be a file name");
        continue;
      }
      // Templates are placed before the objects are built, so "@template/" references in the
      // objects can find them.
      PlaceTemplate(contentDir / entry.get<std::string>());
    }
  }
  // Not value(): that copies, and a copy recurses as deep as the objects nest.
  static const Json kNoObjects = Json::array();
  Build(scene.contains("objects") ? scene["objects"] : kNoObjects, nullptr, file.string());
  return errors.size() == errorsBefore;
}

SceneObject* ContentLoader::LoadTemplate(const std::filesystem::path& file) {
  Json description;
  std::string error;
  if (!ReadJson(file, description, error)) {
    Report(error);
    return nullptr;
  }
  if (!description.is_object()) {
    Report(file.string() + ": a template file holds one object, got " + DescribeJson(description));
    return nullptr;
  }
  if (description.contains("name") && !description["name"].is_string()) {
    Report(file.string() + ": an object's \"name\" must be a string");
    return nullptr;
  }
  std::string name = description.value("name", file.stem().string());
  // A name the engine already knows wins: that template is returned and nothing is built from this
  // file.
  if (SceneObject* existing = engine.FindTemplate(name)) return existing;
  SceneObject* root = BuildObject(description, nullptr, true, file.string(), {});
  // Sets the fields queued during the build, now that the whole tree exists for their references
  // to point into.
  if (root != nullptr) ApplyFields({root});
  return root;
}

// Files that do not open with their name, and any that is not even that,
// are built at once, so their problems are told as before.
void ContentLoader::PlaceTemplate(const std::filesystem::path& file) {
  std::string name;
  if (!ReadLeadingName(file, name)) {
    LoadTemplate(file);
    return;
  }
  // The first file placed under a name keeps it; a later one with the same name is ignored without
  // a message.
  if (engine.FindTemplateRoot(name) != nullptr) return;
  SceneObject* root = engine.CreateTemplate(name);
  // The empty root exists from now on, so references can point at it before its content is built.
  // The callback copies the folder and file path and does not use this loader, so it may run after
  // the loader is gone; the engine is held by reference. Problems found then go to the log and the
  // temporary loader's list, not to this loader's Errors().
  engine.DeferTemplate(*root, [&engine = engine, dir = contentDir, file](SceneObject& into) {
    ContentLoader(engine, dir).BuildPlacedTemplate(file, into);
  });
}

void ContentLoader::BuildPlacedTemplate(const std::filesystem::path& file, SceneObject& root) {
  Json description;
  std::string error;
  if (!ReadJson(file, description, error)) {
    Report(error);
    return;
  }
  if (!description.is_object()) {
    Report(file.string() + ": a template file holds one object, got " + DescribeJson(description));
    return;
  }
  // Fills the given root in place instead of making a new object, so references already pointing
  // at it stay good. The early returns above leave the root untouched.
  if (BuildObject(description, nullptr, true, file.string(), {}, &root) != nullptr) ApplyFields({&root});
}

bool ContentLoader::Build(const Json& objects, SceneObject* parent, const std::string& source) {
  if (!objects.is_array()) {
    Report(source + ": \"objects\" must be a list");
    return false;
  }
  std::size_t errorsBefore = errors.size();
  Engine::BuildScope scope(engine);
  std::vector<SceneObject*> roots;
  for (const Json& description : objects) {
    // A description that fails is left out of the roots, and the ones after it are still built.
    if (SceneObject* built = BuildObject(description, parent, false, source, {})) roots.push_back(built);
  }
  // Must wait for the whole list: a field of the first object may name "Door/Handle" when "Door"
  // is the second.
  ApplyFields(roots);
  return errors.size() == errorsBefore;
}

SceneObject* ContentLoader::BuildObject(const Json& description, SceneObject* parent, bool asTemplate,
                                        const std::string& source, const Scope& scope, SceneObject* into) {
  if (description.is_object() && description.contains("instance")) {
    return BuildInstance(description, parent, asTemplate, source, scope, into);
  }
  if (!description.is_object() || !description.contains("name") || !description["name"].is_string()) {
    Report(source + ": an object needs a \"name\"");
    return nullptr;
  }
  // Each level costs a stack frame and a longer path to build.
  if (objectDepth >= kMaxObjectDepth) {
    Report(source + ": objects nest more than " + std::to_string(kMaxObjectDepth) + " deep; \"" +
           description["name"].get<std::string>() + "\" and what is below it are left out");
    return nullptr;
  }
  // Counts this level until the function returns, whichever way it returns. With plain nested
  // objects, the 100th level sees a depth of 99 and is built; the 101st sees 100 and is refused
  // above.
  const DepthScope deeper(objectDepth);
  std::string name = description["name"].get<std::string>();
  SceneObject* object = into != nullptr ? into
                        : asTemplate      ? engine.CreateTemplate(name)
                                          : engine.CreateObject(name, parent != nullptr ? &parent->GetNode() : nullptr);
  std::string where = source + ": " + object->Path();
  // An instance file's root is known only now that it exists.
  Scope own = scope;
  // Applies to the root of an instance file, which arrives with a root name but no id. Children
  // receive the completed copy, so in a file with root "ShopItem" a child's reference
  // "ShopItem/Icon" leads into this copy and not into another one.
  if (!own.rootName.empty() && own.root.IsNull()) own.root = object->Id();
  if (description.contains("tag") && description["tag"].is_string()) object->SetTag(description["tag"]);
  if (description.contains("layer")) {
    int layer = 0;
    if (auto problem = ValueTraits<int>::FromJson(description["layer"], layer, {}); problem.empty()) {
      object->SetLayer(layer);
    } else {
      Report(where + ": layer: " + problem);
    }
  }
  ApplyPlacement(*object, description, where);
  if (description.contains("components")) AddComponents(*object, description["components"], where, own);
  if (description.contains("children")) {
    // Children are passed as ordinary objects even below a template, since only the root is made
    // through CreateTemplate. A child that fails drops out with its own subtree, and its siblings
    // go on.
    for (const Json& child : description["children"]) BuildObject(child, object, false, source, own);
  }
  // Hidden last, so building children never toggles life-cycle calls.
  if (description.contains("active") && description["active"].is_boolean()) object->SetActive(description["active"]);
  return object;
}

// Merges the placement's keys into a copy of the instance file's root, builds that as an ordinary
// object, then adds what the placement itself brings: field overrides, components and children.
SceneObject* ContentLoader::BuildInstance(const Json& description, SceneObject* parent, bool asTemplate,
                                          const std::string& source, const Scope& scope, SceneObject* into) {
  if (!description["instance"].is_string()) {
    Report(source + ": \"instance\" must be a file name");
    return nullptr;
  }
  std::string name = description["instance"].get<std::string>();
  std::filesystem::path file;
  const Json* found = InstanceFile(name, file);
  if (found == nullptr) return nullptr;
  // The list holds the files now under construction, outermost first. If A places B and B places
  // A, the second A is found here and refused. Placing one file twice side by side is fine, as
  // each is popped when its build ends.
  if (std::find(instancesBeingBuilt.begin(), instancesBeingBuilt.end(), file) != instancesBeingBuilt.end() ||
      instancesBeingBuilt.size() >= kMaxInstanceDepth) {
    Report(source + ": instance \"" + name + "\" places itself");
    return nullptr;
  }
  Json root = *found;  // a copy: the placement keys are replaced below
  if (root.contains("name") && !root["name"].is_string()) {
    Report(file.string() + ": an object's \"name\" must be a string");
    return nullptr;
  }
  // Kept apart from the "name" key, which the loop below may replace. A placement named
  // "FirstItem" renames the copy, while references written in the file still start with its own
  // root name, such as "ShopItem".
  std::string rootName = root.value("name", file.stem().string());
  root["name"] = rootName;
  for (const char* key : kPlacementKeys) {
    if (description.contains(key)) root[key] = description[key];
  }
  // Hidden last, after what the instance adds; the placement's flag wins.
  Json active = description.contains("active") ? description["active"] : root.value("active", Json());
  // Taken out so that BuildObject does not apply the flag before the placement's additions are in.
  root.erase("active");

  instancesBeingBuilt.push_back(file);
  SceneObject* object = BuildObject(root, parent, asTemplate, file.string(), Scope{{}, rootName}, into);
  instancesBeingBuilt.pop_back();
  if (object == nullptr) return nullptr;

  std::string where = source + ": " + object->Path();
  // Overrides win by order: the file's own fields were queued during the build above, so if it
  // sets 5 and the placement 8, the field ends at 8. With nested instances the outermost placement
  // is queued last. The caller's scope is passed here and below because these references are
  // written in the placing file.
  if (description.contains("fields")) OverrideFields(*object, description["fields"], where, scope);
  if (description.contains("components")) AddComponents(*object, description["components"], where, scope);
  if (description.contains("children")) {
    for (const Json& child : description["children"]) BuildObject(child, object, false, source, scope);
  }
  if (active.is_boolean()) object->SetActive(active.get<bool>());
  return object;
}

const Json* ContentLoader::InstanceFile(const std::string& name, std::filesystem::path& resolved) {
  resolved = ContentPrefetch::InstancePath(contentDir, name);
  // Keyed by resolved path, so a file placed many times is parsed once by this loader. A failed
  // read is not stored, so the next placement tries again and reports again.
  if (auto cached = instanceFiles.find(resolved); cached != instanceFiles.end()) return &cached->second;
  Json description;
  std::string error;
  if (!Read(resolved, description, error)) {
    Report(error);
    return nullptr;
  }
  if (!description.is_object()) {
    Report(resolved.string() + ": an instance file holds one object");
    return nullptr;
  }
  // Map entries do not move when others are added, so the returned pointer stays valid while
  // nested instances load more files.
  return &instanceFiles.emplace(resolved, std::move(description)).first->second;
}

void ContentLoader::OverrideFields(SceneObject& root, const Json& overrides, const std::string& where,
                                   const Scope& scope) {
  if (!overrides.is_object()) {
    Report(where + ": an instance's \"fields\" must be an object of paths");
    return;
  }
  for (const auto& [path, byType] : overrides.items()) {
    // Unlike reference paths, these leave out the root's name: "Panel/Icon" starts at a child of
    // the root, and "" is the root itself.
    SceneObject* target = path.empty() ? &root : Descend(&root, SplitPath(path), 0);
    if (target == nullptr) {
      Report(where + ": no object \"" + path + "\" inside the instance");
      continue;
    }
    if (!byType.is_object()) {
      Report(where + "/" + path + ": overrides must be an object of component types");
      continue;
    }
    for (const auto& [type, fields] : byType.items()) {
      Component* component = nullptr;
      for (const auto& candidate : target->Components()) {
        const ClassInfo* info = engine.Types().ClassOf(*candidate);
        // The registered name must match exactly, and the first such component is taken. With two
        // of the same type on one object, the second cannot be reached by an override.
        if (info != nullptr && info->name == type) {
          component = candidate.get();
          break;
        }
      }
      if (component == nullptr) {
        Report(where + "/" + path + ": no component \"" + type + "\" to override");
        continue;
      }
      pending.push_back({component->Id(), fields, where + "/" + path + " " + type, scope});
    }
  }
}

void ContentLoader::ApplyPlacement(SceneObject& object, const Json& description, const std::string& where) {
  ValueContext context{&engine, {}};
  Node& node = object.GetNode();
  auto read = [&](const char* key, auto& target) {
    if (!description.contains(key)) return;
    using V = std::remove_cvref_t<decltype(target)>;
    if (auto error = ValueTraits<V>::FromJson(description[key], target, context); !error.empty()) {
      Report(where + ": " + key + ": " + error);
    }
  };
  // Starts from the node's present values, so a key missing from the description leaves that part
  // as it was.
  Vec3 position = node.LocalPosition();
  Quat rotation = node.LocalRotation();
  Vec3 scale = node.LocalScale();
  read("position", position);
  read("rotation", rotation);
  read("scale", scale);
  node.SetLocalPosition(position);
  node.SetLocalRotation(rotation);
  node.SetLocalScale(scale);
}

void ContentLoader::AddComponents(SceneObject& object, const Json& components, const std::string& where,
                                  const Scope& scope) {
  if (!components.is_array()) {
    Report(where + ": \"components\" must be a list");
    return;
  }
  for (const Json& entry : components) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      Report(where + ": a component needs a \"type\"");
      continue;
    }
    std::string type = entry["type"].get<std::string>();
    const ClassInfo* info = engine.Types().Find(type);
    // A class that is registered but has no create function is reported as unknown too.
    if (info == nullptr || !info->create) {
      Report(where + ": unknown component type \"" + type + "\"");
      continue;
    }
    std::unique_ptr<Component> made = info->create();
    // Only a literal false matters; a missing or non-boolean "enabled" leaves the component
    // switched on.
    if (entry.contains("enabled") && entry["enabled"].is_boolean() && !entry["enabled"].get<bool>()) {
      made->SetEnabled(false);  // not attached yet: only the flag changes
    }
    Component* added = object.AttachComponent(std::move(made));
    // Queued by id rather than set now, because the fields may name objects that are not built
    // yet. The place and scope go along for later messages and references.
    if (entry.contains("fields")) pending.push_back({added->Id(), entry["fields"], where + " " + type, scope});
  }
}

// Tries the narrowest meaning first: a template, then the instance file's own root, then the roots
// just built, and last the engine's own lookup by path.
SceneObject* ContentLoader::ResolvePath(const std::string& path, const std::vector<SceneObject*>& roots,
                                        const Scope& scope) const {
  if (path.rfind(kTemplatePrefix, 0) == 0) {
    std::vector<std::string> parts = SplitPath(path.substr(kTemplatePrefix.size()));
    if (parts.empty()) return nullptr;
    // A reference to a template's root leaves it unbuilt; one into it builds it.
    if (parts.size() == 1) return engine.FindTemplateRoot(parts[0]);
    // For "@template/Popup/Title" the parts are "Popup" and "Title": the first picks the template,
    // and the walk starts at index 1.
    return Descend(engine.FindTemplate(parts[0]), parts, 1);
  }
  std::vector<std::string> parts = SplitPath(path);
  if (parts.empty()) return nullptr;
  if (!scope.rootName.empty() && parts[0] == scope.rootName) {
    // Final even when nothing is found: a path that starts with the instance's root name does not
    // fall through to an object outside this copy.
    return Descend(engine.ResolveObject(scope.root), parts, 1);
  }
  for (SceneObject* root : roots) {
    if (root->Name() != parts[0]) continue;
    // Roots may share a name, so a root that lacks the rest of the path does not end the search.
    if (SceneObject* found = Descend(root, parts, 1)) return found;
  }
  return engine.FindByPath(path);
}

void ContentLoader::ApplyFields(const std::vector<SceneObject*>& roots) {
  std::vector<PendingFields> work;
  // Empties the queue before the work starts, so an entry is applied once and the loop walks a
  // list of its own.
  work.swap(pending);
  for (const PendingFields& entry : work) {
    ValueContext context{&engine, [this, &roots, &entry](const std::string& path) {
                           return ResolvePath(path, roots, entry.scope);
                         }};
    Component* component = engine.ResolveComponent(entry.component);
    // The component may be gone since it was queued; its fields are then dropped without a
    // message.
    if (component == nullptr) continue;
    const ClassInfo* info = engine.Types().ClassOf(*component);
    if (!entry.fields.is_object()) {
      Report(entry.where + ": \"fields\" must be an object");
      continue;
    }
    for (const auto& [name, value] : entry.fields.items()) {
      const FieldInfo* field = info->FindField(name);
      // A field without a setter is reported like an unknown one, and the entry's other fields are
      // still set.
      if (field == nullptr || !field->set) {
        Report(entry.where + ": no settable field \"" + name + "\"");
        continue;
      }
      // The setter gets the pointer that the class's own cast makes from the Component, and
      // returns an empty text on success.
      if (auto error = field->set(info->cast(component), value, context); !error.empty()) {
        Report(entry.where + "." + name + ": " + error);
      }
    }
  }
}

}  // namespace Platform

