#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/reflection/ValueTraits.h"

namespace Platform {

class SceneObject;
class TypeRegistry;

// A mesh and materials to draw for an object that has no renderer of its
// own, picked by rules in content (content/render/standins.json), so level
// files need not repeat a renderer on every pickup:
//   {"standIns": [{"component": "Currency", "field": "type", "equals": "HC",
//                  "tag": "Currency", "namePrefix": "Diamond",
//                  "mesh": "diamond", "materials": ["Diamond_{value}"]}]}
// Every key but "mesh" is optional; the first rule that matches wins.
// "{field}" in the mesh or a material is replaced by that field's value on
// the rule's component (an enumerator by its name).
struct StandIn {
  std::string mesh;
  std::vector<std::string> materials;
};

class StandIns {
 public:
  // Problems are logged per rule; false when the file cannot be used.
  bool Load(const std::filesystem::path& file);
  std::size_t RuleCount() const { return rules.size(); }

  // The stand-in for the object, or false when no rule matches.
  bool Match(const SceneObject& object, const TypeRegistry& types, StandIn& out) const;

 private:
  struct Rule {
    std::string component;
    std::string field;
    Json equals;
    std::string tag;
    std::string namePrefix;
    StandIn result;
  };

  std::vector<Rule> rules;
};

}  // namespace Platform
