/*
 * Registers the follower, magnet, skin and prop components under bare names, matching their place
 * in the global namespace.
 */
#include "character/FollowerTypes.h"

#include "character/CameraLock.h"
#include "character/CharacterMagnet.h"
#include "character/GuyCollect.h"
#include "character/MaterialSkin.h"
#include "character/Movable.h"
#include "character/Skin.h"
#include "character/SkinGuy.h"

void RegisterFollowerAndSkinTypes(Platform::TypeRegistry& registry) {
  // Each string is a literal separate from the class name, so a renamed class keeps its registered
  // name until this changes too.
  registry.RegisterComponent<GuyCollect>("GuyCollect");
  registry.RegisterComponent<CharacterMagnet>("CharacterMagnet");
  registry.RegisterComponent<Skin>("Skin");
  registry.RegisterComponent<MaterialSkin>("MaterialSkin");
  registry.RegisterComponent<SkinGuy>("SkinGuy");
  registry.RegisterComponent<CameraLock>("CameraLock");
  registry.RegisterComponent<Movable>("Movable");
}
