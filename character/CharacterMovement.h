#pragma once

#include <string>
#include <vector>

#include "character/CharacterDataSO.h"
#include "character/CharacterInventory.h"
#include "character/GuyCollect.h"
#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/animation/Animator.h"
#include "platform/input/StickWidget.h"
#include "platform/camera/Camera.h"

namespace Platform {
class Collider;
}

namespace GlamDash {

// The heroine's run: the forward walk, steering inside the lane, the start
// wait, the reset at level load, the shown model, and what she touches.
class CharacterMovement : public Platform::Component {
 public:
  static constexpr float kStartDelay = 1.5f;
  static constexpr float kProbeExtra = 1.5f;
  static constexpr std::uint32_t kObstacleMask = 1u << 9;
  static constexpr float kLeanAngle = 30;
  static constexpr float kLeanDeadZone = 0.02f;
  static constexpr float kLeanSpeed = 3;
  static constexpr float kEndWalkSeconds = 1;
  static constexpr int kGuyFee = 50;
  static constexpr int kBestSpeedBonus = 2;
  inline static const Platform::Vec3 kStartPosition{0, 0.5f, 0};
  // From the judge's position to the heroine's spot in front of him.
  inline static const Platform::Vec3 kJudgeOffset{-0.26141462f, 0.1634189f, 1.9903f};
  inline static const std::string CryState = "Cry";
  inline static const std::string BucketThrowState = "GirlBucketThrow";

  Platform::Ref<Platform::StickWidget> joystick;
  Platform::Ref<CharacterDataSO> dataSO;
  Platform::ObjectRef guyContainer;
  Platform::ObjectRef guyToSpawn;
  Platform::ObjectRef bestParticle;
  std::vector<Platform::ObjectRef> characterList;
  Platform::ObjectRef currentCharacter;
  Platform::Ref<Platform::Camera> dummmyCam;
  Platform::ObjectRef smellEffect;
  Platform::ObjectRef waterEffect;
  Platform::Ref<Platform::Animator> anim;
  bool isPlaying = false;
  Platform::ObjectRef thisT;
  Platform::Ref<CharacterInventory> inventory;
  std::vector<Platform::Ref<GuyCollect>> guyCollectList;
  float currentSpeed = 0;
  float startPos = 0;
  float direction = 0;

  // Touch handlers; only x of the converted point is used.
  void HandleTouchBegan(const Platform::Vec3& position);
  void HandleTouchMoved(const Platform::Vec3& position);
  void HandleTouchEnded();
  void HandleEndLevelAnim(bool isWin);

  static void Reflect(Platform::ClassBuilder<CharacterMovement>& c);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnTriggerEnter(Platform::Collider& other) override;

 private:
  void Init();
  void HandleNewLevelLoad();
  void HandleLevelDone(bool isWin);
  void HandleNewGuy();
  void HandleUpdateCharacter(CollectibleType type, int id);

  Platform::Sequence DelayInit();
  void ReadTouch();
  bool TouchToWorld(const Platform::Vec2& screen, Platform::Vec3& out) const;
  void ClampToLane();
  float LaneLimit() const;
  bool Blocked(const Platform::Vec3& axis, float length) const;
  void SetLean(float yaw);
  void SetSimulated(bool simulated);
  void Vibrate(bool success);

  void HitEndLine();
  void HitCollectible(Platform::SceneObject& touched);
  void HitGuy(Platform::SceneObject& touched);
  void HitEnemy(Platform::SceneObject& touched);
  void HitPuddle(Platform::SceneObject& touched, bool isMud);
  void HitCurrency(Platform::SceneObject& touched);
  // The earliest follower still alive, taken off the list; dead ones met on
  // the way are dropped.
  GuyCollect* TakeFirstFollower();

  static constexpr int kNoFinger = -1;
  // The finger whose samples the run has been reading, or none.
  int steeringFinger = kNoFinger;
};

}  // namespace GlamDash
