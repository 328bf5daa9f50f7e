/*
 * Publishes the mesh and material slots through reflection and guards slot access: GetMaterial and
 * SetMaterial both ask HasSlot before they index.
 */
#include "platform/render/Renderer.h"

#include "platform/diagnostics/Log.h"
#include "platform/scene/SceneObject.h"

namespace Platform {

void Renderer::Reflect(ClassBuilder<Renderer>& c) {
  c.Field("mesh", &Renderer::mesh)
      .Field("materials", &Renderer::materials)
      .Op("GetMaterial", &Renderer::GetMaterial)
      .Op("SetMaterial", &Renderer::SetMaterial)
      .Op("SetMaterials", &Renderer::SetMaterials);
}

// With three slots, 0 to 2 pass while -1 and 3 are logged. The check must come before the cast to
// size_t, which would turn -1 into a huge index.
bool Renderer::HasSlot(int slot) const {
  if (slot >= 0 && slot < MaterialCount()) return true;
  Log::Error("Renderer on " + Object().Path() + ": no material slot " + std::to_string(slot) + " (" +
             std::to_string(MaterialCount()) + " slots)");
  return false;
}

std::string Renderer::GetMaterial(int slot) const {
  return HasSlot(slot) ? materials[static_cast<std::size_t>(slot)] : std::string();
}

void Renderer::SetMaterial(int slot, const std::string& name) {
  if (HasSlot(slot)) materials[static_cast<std::size_t>(slot)] = name;
}

}  // namespace Platform
