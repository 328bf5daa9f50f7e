#pragma once

#include "character/EndCharacter.h"

namespace GlamDash {

// The judging boy; one per level.
class EndMale : public EndCharacter {
 public:
  static void Reflect(Platform::ClassBuilder<EndMale>& c) { c.Inherit<EndCharacter>(); }
};

}  // namespace GlamDash
