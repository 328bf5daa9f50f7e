/*
 * Builds data from type, id and isGood only when Init runs; changing those fields later leaves
 * data as it was.
 */
#include "character/Equipable.h"

#include "core/GameTypeNames.h"

namespace GlamDash {

void Equipable::Init() { data = CollectibleData(type, id, isGood); }

void Equipable::Reflect(Platform::ClassBuilder<Equipable>& c) {
  c.Field("id", &Equipable::id)
      .Field("isGood", &Equipable::isGood)
      .Field("type", &Equipable::type)
      .Field("data", &Equipable::data)
      .Op("Init", &Equipable::Init);
}

}  // namespace GlamDash
