#pragma once

#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// Grants the reward of a rewarded video already watched: the caller hands
// over the placement and the matching reward event goes out on the bus.
class AdsManager : public Platform::Component {
 public:
  bool isRVready = true;
  RewardedVideoPlacement currentPlacement = RewardedVideoPlacement::Endgame;

  // The live dispatcher, found in the loaded scenes or made on demand.
  static AdsManager* Instance();

  void ShowRewardedVideo(RewardedVideoPlacement placement);
  void RewardedVideoAdRewardedEvent();
  void ShowInterstitial() {}
  bool RewardedVideoReady() const { return true; }
  bool InterstialReady() const { return true; }

  static void Reflect(Platform::ClassBuilder<AdsManager>& c);

 private:
  inline static Platform::Ref<AdsManager> cached;
};

}  // namespace GlamDash
