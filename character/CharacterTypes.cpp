/*
 * Gives the registry one string name for each outfit, run and end-of-level component. The names
 * are literals, so renaming a class leaves its registered name as it was.
 */
#include "character/CharacterTypes.h"

#include "character/CharacterDataSO.h"
#include "character/CharacterInventory.h"
#include "character/CharacterMovement.h"
#include "character/EndFemale.h"
#include "character/EndMale.h"
#include "character/Equipable.h"

namespace GlamDash {

void RegisterCharacterTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<CharacterDataSO>("GlamDash.CharacterDataSO");
  registry.RegisterComponent<Equipable>("GlamDash.Equipable");
  registry.RegisterComponent<CharacterInventory>("GlamDash.CharacterInventory");
  registry.RegisterComponent<CharacterMovement>("GlamDash.CharacterMovement");
  // The base is registered as a component in its own right, beside the two types that inherit its
  // reflected members.
  registry.RegisterComponent<EndCharacter>("GlamDash.EndCharacter");
  registry.RegisterComponent<EndMale>("GlamDash.EndMale");
  registry.RegisterComponent<EndFemale>("GlamDash.EndFemale");
}

}  // namespace GlamDash
