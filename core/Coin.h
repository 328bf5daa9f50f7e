#pragma once

#include "platform/scene/Component.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// A coin image of the end-of-level reward: bursts out to a random point,
// then flies to the counter and is destroyed.
class Coin : public Platform::Component {
 public:
  Platform::Vec3 firstWaveTarget;

  // The end-of-level flight, after a random pause of up to 0.5 s.
  void InitEndLevel(Platform::ObjectRef whereTo);
  // The same flight, shorter and without the pause.
  void Init(Platform::ObjectRef whereTo);

  static void Reflect(Platform::ClassBuilder<Coin>& c);

 private:
  struct Flight {
    int spread;          // offsets in [-spread, spread)
    float burstSeconds;  // out-sine
    float flySeconds;    // in-cubic
    float maxPause;
  };
  void Fly(const Platform::ObjectRef& whereTo, const Flight& flight);
};

}  // namespace GlamDash
