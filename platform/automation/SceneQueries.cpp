/*
 * Renders the scene tree as JSON, either as nested objects or as a flat list of references that
 * meet some criteria. Both views read the engine's live objects on each call and leave out those
 * being destroyed.
 */
#include "platform/automation/SceneQueries.h"

namespace Platform::Automation {

namespace {

Json Vector(const Vec3& v) { return ValueTraits<Vec3>::ToJson(v, ValueContext{}); }

}  // namespace

// Recurses once per level of the tree. The object passed in is not tested for destruction, so
// callers do that first, as the loop over children and the one over roots do.
Json SceneQueries::Dump(const SceneObject& object) {
  const Node& node = object.GetNode();
  Json components = Json::array();
  for (const auto& component : object.Components()) {
    components.push_back({{"type", component->TypeName()}, {"enabled", component->IsEnabled()}});
  }
  Json children = Json::array();
  for (const Node* child : node.Children()) {
    // Skipping a dying child drops its whole subtree from the dump.
    if (!child->Object().IsDestroying()) children.push_back(Dump(child->Object()));
  }
  return Json{{"name", object.Name()},
              {"path", object.Path()},
              {"tag", object.Tag()},
              {"layer", object.Layer()},
              {"active", object.ActiveSelf()},
              {"activeInHierarchy", object.ActiveInHierarchy()},
              {"position", Vector(node.Position())},
              {"localPosition", Vector(node.LocalPosition())},
              {"localScale", Vector(node.LocalScale())},
              {"components", std::move(components)},
              {"children", std::move(children)}};
}

Json SceneQueries::DumpRoots() const {
  Json roots = Json::array();
  for (const SceneObject* root : engine.RootObjects()) {
    if (!root->IsDestroying()) roots.push_back(Dump(*root));
  }
  return roots;
}

Json SceneQueries::Find(const FindCriteria& criteria) const {
  Json found = Json::array();
  engine.ForEachObject(
      [&](SceneObject& object) {
        if (object.IsDestroying()) return;
        // Criteria that are set must all hold; an unset one lets every object through.
        if (criteria.tag && object.Tag() != *criteria.tag) return;
        if (criteria.name && !criteria.name->Matches(object.Name())) return;
        if (criteria.component == nullptr) {
          found.push_back(ObjectRefToJson(&object));
          return;
        }
        for (const auto& component : object.Components()) {
          // An object carrying two matching components yields two entries, so the result can be
          // longer than the number of objects.
          if (criteria.component->isInstance(component.get())) found.push_back(ComponentRefToJson(component.get()));
        }
      },
      !criteria.shownOnly);
  return found;
}

}  // namespace Platform::Automation
