/*
 * Exposes laneLimit to reflection, so its value can be set by name.
 */
#include "character/CharacterDataSO.h"

namespace GlamDash {

void CharacterDataSO::Reflect(Platform::ClassBuilder<CharacterDataSO>& c) {
  c.Field("laneLimit", &CharacterDataSO::laneLimit);
}

}  // namespace GlamDash
