#pragma once

#include "core/GameTypeNames.h"
#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"

// On the root of every level template: which environment's sky it uses.
class Level : public Platform::Component {
 public:
  GlamDash::Env env = GlamDash::Env::City;

  static void Reflect(Platform::ClassBuilder<Level>& c) { c.Field("env", &Level::env); }
};
