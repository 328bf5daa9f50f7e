#pragma once

#include "character/EndCharacter.h"

namespace GlamDash {

// A girl beside the judge, reacting with the heroine.
class EndFemale : public EndCharacter {
 public:
  static void Reflect(Platform::ClassBuilder<EndFemale>& c) { c.Inherit<EndCharacter>(); }
};

}  // namespace GlamDash
