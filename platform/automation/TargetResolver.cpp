/*
 * Finds the object, component, class or scene that a script's target names. Work goes in two
 * stages: parsing checks the JSON's shape and looks up class names without searching the scene,
 * and resolving then searches the live scene for what the query describes. The resolving half
 * relies on combinations the parser has ruled out, so a query built by hand must keep the same
 * rules. Resolved targets hold raw pointers into the scene and own nothing.
 */
#include "platform/automation/TargetResolver.h"

#include "platform/automation/ArgumentRules.h"

namespace Platform::Automation {

namespace {

// Keeps empty pieces: "A/B" gives "A" and "B", while "/A" gives "" and "A". The result has at
// least one element, even for an empty path, so the walk can read the first name without a test.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    names.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) return names;
    start = slash + 1;
  }
}

// Walks down one name per level and gathers all matches instead of stopping at the first, because
// siblings may share a name and the caller has to notice that.
void CollectMatches(SceneObject& at, const std::vector<std::string>& names, std::size_t depth,
                    std::vector<SceneObject*>& out) {
  if (at.IsDestroying() || at.Name() != names[depth]) return;
  // Stopping at the last name keeps the next level from reading past the end of the list. For
  // "A/B", depth 1 is the last, as 1 + 1 equals 2.
  if (depth + 1 == names.size()) {
    out.push_back(&at);
    return;
  }
  for (Node* child : at.GetNode().Children()) CollectMatches(child->Object(), names, depth + 1, out);
}

std::string ShapeHelp() {
  return "a target is {\"path\": ...} with optional \"component\" and \"index\", "
         "{\"component\": ...} with optional \"index\" and \"shown\", or {\"static\": ...}";
}

}  // namespace

// Which pointers must be set depends on the kind: an object needs its object, a component both its
// class and object, a static class its class alone.
std::string Target::Describe() const {
  switch (kind) {
    case Kind::Object: return "object " + object->Path();
    case Kind::Component: return info->name + " on " + object->Path();
    case Kind::StaticClass: return "class " + info->name;
    case Kind::Scene: return "Scene";
  }
  return "target";
}

// The key must be present. On an unknown class, out is left null along with the error.
CommandResult TargetResolver::ParseClass(const Json& written, const std::string& key, const ClassInfo*& out) const {
  const Json& name = written.at(key);
  if (!name.is_string()) return CommandResult::BadRequest("target \"" + key + "\" must be a string");
  out = engine.Types().Find(name.get<std::string>());
  if (out == nullptr) return CommandResult::BadRequest("no class named \"" + name.get<std::string>() + "\" is registered");
  return CommandResult::Ok();
}

CommandResult TargetResolver::Parse(const Json& written, TargetQuery& out) const {
  if (!written.is_object()) return CommandResult::BadRequest("target must be an object: " + ShapeHelp());
  // Unknown keys are refused before anything is read, so a misspelled "indx" is reported instead
  // of silently picking the default instance.
  for (const auto& [key, value] : written.items()) {
    if (key != "path" && key != "component" && key != "index" && key != "shown" && key != "static") {
      return CommandResult::BadRequest("unknown target key \"" + key + "\": " + ShapeHelp());
    }
  }
  out = {};
  // The static form is settled first and refuses company, so the checks below deal with paths and
  // component searches alone.
  if (written.contains("static")) return ParseStatic(written, out);
  if (written.contains("path")) {
    if (!written.at("path").is_string()) return CommandResult::BadRequest("target \"path\" must be a string");
    out.path = written.at("path").get<std::string>();
    if (out.path->empty()) return CommandResult::BadRequest("target \"path\" is empty");
    if (written.contains("shown")) return CommandResult::BadRequest("\"shown\" goes with a component search, not a path");
  }
  if (written.contains("component")) {
    if (auto parsed = ParseClass(written, "component", out.component); !parsed.ok) return parsed;
    if (!out.component->isComponent) {
      return CommandResult::BadRequest("\"" + out.component->name + "\" is not a component class; use \"static\"");
    }
  }
  // Catches an empty target, or one with just "index" or "shown". Past this line a query without a
  // path is sure to have a component, which the scene search dereferences untested.
  if (!out.path && out.component == nullptr) return CommandResult::BadRequest("target names nothing: " + ShapeHelp());
  return ParseCounting(written, out);
}

CommandResult TargetResolver::ParseStatic(const Json& written, TargetQuery& out) const {
  if (written.size() != 1) return CommandResult::BadRequest("a \"static\" target takes no other keys");
  if (!written.at("static").is_string()) return CommandResult::BadRequest("target \"static\" must be a string");
  out.staticName = written.at("static").get<std::string>();
  // The scene's own name is accepted without a class lookup, leaving staticClass null. That null
  // is how the resolver later recognises the scene, so the two must change together.
  if (*out.staticName == kSceneClass) return CommandResult::Ok();
  return ParseClass(written, "static", out.staticClass);
}

CommandResult TargetResolver::ParseCounting(const Json& written, TargetQuery& out) const {
  if (written.contains("index")) {
    // A path without a component can still arrive here with an index, and is refused because a
    // path must match exactly one object.
    if (out.component == nullptr) return CommandResult::BadRequest("\"index\" counts components: give \"component\"");
    const Json& index = written.at("index");
    // Negative numbers have to be stopped here: the resolver compares the index with the upper end
    // alone before using it as a position.
    if (!ArgumentRules::IsInteger(index) || index.get<double>() < 0) {
      return CommandResult::BadRequest("target \"index\" must be an integer of 0 or more");
    }
    out.index = static_cast<int>(index.get<double>());
  }
  if (written.contains("shown")) {
    if (!written.at("shown").is_boolean()) return CommandResult::BadRequest("target \"shown\" must be a boolean");
    out.shown = written.at("shown").get<bool>();
  }
  return CommandResult::Ok();
}

CommandResult TargetResolver::Resolve(const Json& written, Target& out) const {
  TargetQuery query;
  if (auto parsed = Parse(written, query); !parsed.ok) return parsed;
  return Resolve(query, out);
}

CommandResult TargetResolver::Resolve(const TargetQuery& query, Target& out) const {
  // Starting from an empty target keeps pointers of an earlier resolution from surviving. After an
  // error, out may still be partly filled.
  out = {};
  out.engine = &engine;
  if (query.staticName) return ResolveStatic(query, out);
  if (query.path) return ResolvePath(query, out);
  return ResolveSearch(query, out);
}

CommandResult TargetResolver::ResolvePath(const TargetQuery& query, Target& out) const {
  std::vector<SceneObject*> matches = ObjectsAtPath(*query.path);
  if (matches.empty()) return CommandResult::Error(ErrorCode::NotFound, "no object at path \"" + *query.path + "\"");
  // A path never picks the first of several objects, since a script could then act on the wrong
  // one without knowing.
  if (matches.size() > 1) {
    return CommandResult::Error(ErrorCode::Ambiguous, std::to_string(matches.size()) + " objects at path \"" +
                                                          *query.path + "\"");
  }
  out.kind = Target::Kind::Object;
  out.object = matches.front();
  if (query.component == nullptr) return CommandResult::Ok();
  std::vector<Component*> found = ComponentsOn(*out.object, *query.component);
  // Index counts from 0 among the matching components of this one object: with two found, 1 is the
  // last valid index and 2 gives NotFound.
  if (query.index >= static_cast<int>(found.size())) {
    return CommandResult::Error(ErrorCode::NotFound, *query.path + " has " + std::to_string(found.size()) + " " +
                                                         query.component->name + " (index " +
                                                         std::to_string(query.index) + " asked)");
  }
  out.kind = Target::Kind::Component;
  out.component = found[static_cast<std::size_t>(query.index)];
  out.info = query.component;
  // The class's own cast turns the Component pointer into the self pointer, because the two
  // addresses may differ for a derived type.
  out.self = query.component->cast(out.component);
  return CommandResult::Ok();
}

// Index here counts across all the objects searched, unlike with a path, where it counts within
// one object.
CommandResult TargetResolver::ResolveSearch(const TargetQuery& query, Target& out) const {
  std::vector<Component*> found = InstancesOf(*query.component, query.shown);
  if (query.index >= static_cast<int>(found.size())) {
    std::string where = query.shown ? " on shown objects" : "";
    return CommandResult::Error(ErrorCode::NotFound, std::to_string(found.size()) + " " + query.component->name +
                                                         where + " in the loaded scenes (index " +
                                                         std::to_string(query.index) + " asked)");
  }
  out.kind = Target::Kind::Component;
  out.component = found[static_cast<std::size_t>(query.index)];
  out.object = &out.component->Object();
  out.info = query.component;
  out.self = query.component->cast(out.component);
  return CommandResult::Ok();
}

CommandResult TargetResolver::ResolveStatic(const TargetQuery& query, Target& out) const {
  // The parser leaves the class null just for the scene, which needs no instance.
  if (query.staticClass == nullptr) {
    out.kind = Target::Kind::Scene;
    return CommandResult::Ok();
  }
  out.kind = Target::Kind::StaticClass;
  out.info = query.staticClass;
  // A registered singleton accessor takes precedence over searching the scene, even when the class
  // is a component.
  if (query.staticClass->singleton) return ResolveSingleton(*query.staticClass, out);
  // A class with neither a singleton nor component instances resolves with self left null, so the
  // target stands for the class itself.
  if (!query.staticClass->isComponent) return CommandResult::Ok();
  // A component class addressed statically means its singleton instance.
  std::vector<Component*> found = InstancesOf(*query.staticClass, false);
  if (found.empty()) {
    return CommandResult::Error(ErrorCode::NotFound, "no " + query.staticClass->name + " in the loaded scenes");
  }
  // Takes the first instance in visiting order; several are not reported as ambiguous, unlike
  // several objects at one path.
  out.component = found.front();
  out.object = &out.component->Object();
  out.self = query.staticClass->cast(out.component);
  return CommandResult::Ok();
}

// Asks the accessor afresh on each resolution, so an instance that is gone or replaced is noticed.
// No instance at the moment is NotFound, not a bad request.
CommandResult TargetResolver::ResolveSingleton(const ClassInfo& info, Target& out) const {
  SingletonAccess one = info.singleton();
  if (one.self == nullptr) {
    return CommandResult::Error(ErrorCode::NotFound, info.name + "." + info.singletonName + " answers none now");
  }
  out.self = one.self;
  out.component = one.component;
  // A singleton need not be a component, in which case there is no scene object to point at.
  out.object = one.component != nullptr ? &one.component->Object() : nullptr;
  return CommandResult::Ok();
}

std::vector<SceneObject*> TargetResolver::ObjectsAtPath(const std::string& path) const {
  std::vector<std::string> names = SplitPath(path);
  std::vector<SceneObject*> matches;
  // Each root is tried as the first name, so equal paths under different roots are all counted as
  // matches.
  for (SceneObject* root : engine.RootObjects()) CollectMatches(*root, names, 0, matches);
  return matches;
}

std::vector<Component*> TargetResolver::ComponentsOn(const SceneObject& object, const ClassInfo& info) {
  std::vector<Component*> found;
  for (const auto& component : object.Components()) {
    // A class without an isInstance test matches nothing instead of being called through an empty
    // function.
    if (info.isInstance && info.isInstance(component.get())) found.push_back(component.get());
  }
  return found;
}

// Flattens the instances in the order objects are visited, then in component order within each
// object. If the first object has two and the next has one, index 2 means the second object's.
// Changing that order changes what scripts' indexes refer to.
std::vector<Component*> TargetResolver::InstancesOf(const ClassInfo& info, bool shownOnly) const {
  std::vector<Component*> found;
  engine.ForEachObject(
      [&](SceneObject& object) {
        if (object.IsDestroying()) return;
        for (Component* each : ComponentsOn(object, info)) found.push_back(each);
      },
      !shownOnly);
  return found;
}

}  // namespace Platform::Automation
