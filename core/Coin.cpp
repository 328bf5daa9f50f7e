/*
 * Plays a coin's reward flight as one tween sequence: an optional pause, a burst to a random
 * nearby point, then the trip to the target, after which the coin is destroyed. The two entry
 * points differ only in the numbers they hand to Fly.
 */
#include "core/Coin.h"

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/tween/Tween.h"

namespace GlamDash {

namespace {

constexpr float kEndLevelPause = 0.5f;

}  // namespace

void Coin::Reflect(Platform::ClassBuilder<Coin>& c) {
  c.Field("firstWaveTarget", &Coin::firstWaveTarget).Op("InitEndLevel", &Coin::InitEndLevel).Op("Init", &Coin::Init);
}

// Lasts 2 to 2.5 s: a pause of up to 0.5 s, then two legs of 1 s.
void Coin::InitEndLevel(Platform::ObjectRef whereTo) { Fly(whereTo, {200, 1.0f, 1.0f, kEndLevelPause}); }

void Coin::Init(Platform::ObjectRef whereTo) { Fly(whereTo, {100, 0.3f, 0.6f, 0}); }

void Coin::Fly(const Platform::ObjectRef& whereTo, const Flight& flight) {
  Platform::SceneObject* target = whereTo.Get();
  if (target == nullptr) {
    Platform::Log::Error("Coin " + Object().Path() + ": nothing to fly to; the coin stays");
    return;
  }
  Platform::Random& random = GetEngine().GetRandom();
  // Whole offsets: a spread of 100 gives -100 to 99 on each axis.
  int a = random.Range(-flight.spread, flight.spread);
  int b = random.Range(-flight.spread, flight.spread);
  Platform::Vec3 here = GetNode().Position();
  firstWaveTarget = {here.x + static_cast<float>(a), here.y + static_cast<float>(b), 0};
  // Where the target is now: a target that moves later is not followed.
  Platform::Vec3 end = target->GetNode().Position();

  // The callback holds a reference that it resolves again at the end, since the coin may be gone
  // by then.
  Platform::ObjectRef self(&Object());
  Platform::TweenSequence flightPath = Platform::TweenSequence::Create(self);
  flightPath
      .Append(Platform::Tween::Move(Object(), firstWaveTarget, flight.burstSeconds).SetEase(Platform::Ease::OutSine))
      .Append(Platform::Tween::Move(Object(), end, flight.flySeconds).SetEase(Platform::Ease::InCubic));
  if (flight.maxPause > 0) flightPath.PrependInterval(random.Range(0.0f, flight.maxPause));
  flightPath.OnComplete([self] {
    if (Platform::SceneObject* coin = self.Get()) coin->GetEngine().Destroy(coin);
  });
}

}  // namespace GlamDash
