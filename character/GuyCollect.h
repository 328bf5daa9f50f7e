#pragma once

#include <string>
#include <vector>

#include "core/Collectible.h"
#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/animation/Animator.h"

// A boy on the track. He asks for one item through his bubble; once met he
// either runs behind the heroine as a shield or turns away disappointed.
class GuyCollect : public Platform::Component {
 public:
  inline static const std::string RunningState = "Male Running";
  inline static const std::string DisappointState = "Male Disapoint";
  inline static const std::string BlowKissState = "Male Blow Kiss";

  GlamDash::CollectibleData data;  // what he asks for, always a good item
  int id = 0;
  GlamDash::CollectibleType type = GlamDash::CollectibleType::Hair;
  std::vector<Platform::Ref<GlamDash::Collectible>> requestList;
  Platform::ObjectRef requestBubble;
  Platform::ObjectRef goodParticle;
  Platform::Ref<Platform::Animator> mainAnim;
  Platform::ObjectRef animationObject0;  // the rain scene ("Umbrella")
  Platform::ObjectRef animationObject1;  // the mud scene ("Jacket")
  bool isCollected = false;

  // A bought follower: shielding already, no bubble.
  void SpawnGuy();
  // The meeting with the heroine; only the first one counts.
  void Collect(bool isCorrect);
  void EndFollow();
  // Swaps his model for the hazard scene named by animName.
  void PlayAnimatin(const std::string& animName);

  static void Reflect(Platform::ClassBuilder<GuyCollect>& c);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
};
