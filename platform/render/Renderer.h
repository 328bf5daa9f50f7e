#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// Something drawn on its object's node: a mesh by name and one material name
// per material slot. Plain data; a backend draws it, the headless one keeps it.
class Renderer : public Component {
 public:
  std::string mesh;
  std::vector<std::string> materials;

  int MaterialCount() const { return static_cast<int>(materials.size()); }
  // Replaces every slot; the count of slots may change.
  void SetMaterials(std::vector<std::string> names) { materials = std::move(names); }
  // Slot out of range: logged, and "" (get) or nothing changes (set).
  std::string GetMaterial(int slot) const;
  void SetMaterial(int slot, const std::string& name);

  static void Reflect(ClassBuilder<Renderer>& c);

 private:
  bool HasSlot(int slot) const;
};

}  // namespace Platform
