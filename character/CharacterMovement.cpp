/*
 * Runs the heroine through a level: the walk along z, steering by touch, what happens on contact,
 * and the closing walk to the judge. OnFrame moves her only while isPlaying, which DelayInit
 * raises after the start wait and a level load or level end clears. OnTriggerEnter sorts contacts
 * by tag into the Hit methods, which reach the game through BusSystem and the outfit through
 * CharacterInventory. Followers queue in guyCollectList, and TakeFirstFollower gives up the one at
 * the front when she meets a rival or a puddle.
 */
#include "character/CharacterMovement.h"

#include <algorithm>
#include <cmath>

#include "character/EndFemale.h"
#include "character/EndMale.h"
#include "character/Skin.h"
#include "core/BusSystem.h"
#include "core/Collectible.h"
#include "core/Const.h"
#include "core/Currency.h"
#include "core/ExtensionMethods.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "core/LevelManager.h"
#include "core/RemoteConfig.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/math/Random.h"
#include "platform/haptics/Vibration.h"
#include "platform/camera/CameraProjection.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"
#include "shop/ShopManager.h"

namespace GlamDash {

namespace {

// The fallback covers only a missing RemoteConfig; once there is one, its value is used as it
// comes, without a range check.
int RemoteInt(RemoteParameter parameter, int fallback) {
  RemoteConfig* config = RemoteConfig::Instance();
  if (config == nullptr) return fallback;
  return config->GetRemoteValue(parameter);
}

float WalkSpeed() { return static_cast<float>(RemoteInt(RemoteParameter::WalkSpeed, 10)); }

// Towards target along the shorter arc, in degrees.
float LerpAngle(float from, float to, float t) {
  // From 350 to 10 the raw difference is -340, which becomes 20, so she turns 20 degrees forward.
  // From 10 to 350 it is 340, which becomes -20. The result is not wrapped and may pass 360.
  float delta = std::fmod(to - from, 360.0f);
  if (delta < 0) delta += 360;
  if (delta > 180) delta -= 360;
  return from + delta * std::clamp(t, 0.0f, 1.0f);
}

// The object's own volume comes before one on a child.
Platform::Collider* FirstCollider(Platform::SceneObject& object) {
  if (auto* own = object.GetComponent<Platform::Collider>()) return own;
  return object.GetComponentInChildren<Platform::Collider>();
}

void DestroyFirstCollider(Platform::SceneObject& object) {
  if (Platform::Collider* volume = FirstCollider(object)) object.GetEngine().Destroy(volume);
}

// An offset for the follower container's local space: up to 1 to either side and 2 to 3 behind its
// origin.
Platform::Vec3 RandomSpotBehind(Platform::Engine& engine) {
  Platform::Random& random = engine.GetRandom();
  float x = random.Range(-1.0f, 1.0f);
  float z = random.Range(-3.0f, -2.0f);
  return {x, 0, z};
}

}  // namespace

void CharacterMovement::Reflect(Platform::ClassBuilder<CharacterMovement>& c) {
  c.Field("joystick", &CharacterMovement::joystick)
      .Field("dataSO", &CharacterMovement::dataSO)
      .Field("guyContainer", &CharacterMovement::guyContainer)
      .Field("guyToSpawn", &CharacterMovement::guyToSpawn)
      .Field("bestParticle", &CharacterMovement::bestParticle)
      .Field("characterList", &CharacterMovement::characterList)
      .Field("currentCharacter", &CharacterMovement::currentCharacter)
      .Field("dummmyCam", &CharacterMovement::dummmyCam)
      .Field("smellEffect", &CharacterMovement::smellEffect)
      .Field("waterEffect", &CharacterMovement::waterEffect)
      .Field("anim", &CharacterMovement::anim)
      .Field("isPlaying", &CharacterMovement::isPlaying)
      .Field("thisT", &CharacterMovement::thisT)
      .Field("inventory", &CharacterMovement::inventory)
      .Field("guyCollectList", &CharacterMovement::guyCollectList)
      .Field("currentSpeed", &CharacterMovement::currentSpeed)
      .Field("startPos", &CharacterMovement::startPos)
      .Field("direction", &CharacterMovement::direction)
      .Op("HandleTouchBegan", &CharacterMovement::HandleTouchBegan)
      .Op("HandleTouchMoved", &CharacterMovement::HandleTouchMoved)
      .Op("HandleTouchEnded", &CharacterMovement::HandleTouchEnded)
      .Op("HandleEndLevelAnim", &CharacterMovement::HandleEndLevelAnim);
}

void CharacterMovement::OnCreate() {
  thisT = &Object();
  currentSpeed = WalkSpeed();
  inventory = Object().GetComponent<CharacterInventory>();
  // She still runs without one, but collectibles and guys are then ignored, and the end line
  // counts 0 good items, which loses the level.
  if (!inventory) Platform::Log::Warning("CharacterMovement " + Object().Path() + ": no CharacterInventory beside it");
  if (Object().GetComponent<Platform::Body>() == nullptr) {
    Platform::Log::Warning("CharacterMovement " + Object().Path() + ": no physics body; she cannot touch anything");
  }
}

void CharacterMovement::OnEnable() {
  subscriptions.Add(BusSystem::OnNewLevelStart, this, &CharacterMovement::Init);
  subscriptions.Add(BusSystem::OnNewLevelLoad, this, &CharacterMovement::HandleNewLevelLoad);
  subscriptions.Add(BusSystem::OnLevelDone, this, &CharacterMovement::HandleLevelDone);
  subscriptions.Add(BusSystem::OnGuySpawn, this, &CharacterMovement::HandleNewGuy);
  subscriptions.Add(BusSystem::OnShopEquip, this, &CharacterMovement::HandleUpdateCharacter);
}

void CharacterMovement::OnFirstFrame() {
  ShopManager* shop = ShopManager::Instance();
  constexpr auto skinIndex = static_cast<std::size_t>(CollectibleType::Skin);
  if (shop == nullptr || shop->currentEquipedItems.size() <= skinIndex) {
    Platform::Log::Warning("CharacterMovement " + Object().Path() +
                           ": the equipped outfit has no skin entry; showing the base model");
    HandleUpdateCharacter(CollectibleType::Hair, 0);
    return;
  }
  // A reference, so the assignment below changes the shop's own entry and not a copy.
  int& skin = shop->currentEquipedItems[skinIndex];
  int worn = ::Skin::WearableId(characterList, CollectibleType::Skin, skin, "CharacterMovement " + Object().Path());
  // Her models say which skins exist: the shop and the skins then agree.
  skin = worn;
  HandleUpdateCharacter(CollectibleType::Skin, worn);
}

// For a Skin the id is the index into characterList, so id 2 shows entry 2. Other types up to
// Accessory show entry 0 whatever their id, which is how OnFirstFrame asks for the base model.
// Types beyond Accessory change nothing.
void CharacterMovement::HandleUpdateCharacter(CollectibleType type, int id) {
  int index = 0;
  if (type == CollectibleType::Skin) {
    index = id;
  } else if (static_cast<int>(type) > static_cast<int>(CollectibleType::Accessory)) {
    return;
  }
  // Checked before anything is switched, so a bad index or an empty entry leaves the current model
  // shown.
  if (index < 0 || index >= static_cast<int>(characterList.size()) || !characterList[static_cast<std::size_t>(index)]) {
    Platform::Log::Warning("CharacterMovement " + Object().Path() + ": no character model " + std::to_string(index) +
                           " in characterList (" + std::to_string(characterList.size()) +
                           " entries); the model is unchanged");
    return;
  }
  ExtensionMethods::ActivateAtIndex(characterList, index);
  Platform::SceneObject* model = characterList[static_cast<std::size_t>(index)].Get();
  // Model and animator change together, so triggers go to the model on show. CharacterInventory
  // reads currentCharacter too, but its piece list still names the old model's pieces until its
  // next ResetInventory, for example when the shop closes.
  currentCharacter = model;
  anim = model->GetComponent<Platform::Animator>();
}

// --- the run -----------------------------------------------------------

void CharacterMovement::OnFrame() {
  if (!isPlaying) return;
  Platform::Node& node = GetNode();
  // Scaled by the frame time, so the pace does not depend on the frame rate: a speed of 10 over
  // 0.02 seconds moves her 0.2 units.
  node.SetPosition(node.Position() + Platform::Vec3{0, 0, currentSpeed * GetEngine().GetTime().deltaTime});
  ReadTouch();
  // Comes after ReadTouch, so a drag cannot leave her outside the lane at the end of the frame.
  ClampToLane();
}

void CharacterMovement::ReadTouch() {
  std::optional<Platform::Touch> touch = Platform::InputSystem::Of(GetEngine()).FirstTouch();
  if (!touch) {
    // Forgetting the finger makes the next touch start a new drag, even if it comes back with the
    // same id.
    steeringFinger = kNoFinger;
    return;
  }
  if (touch->phase == Platform::TouchPhase::Ended || touch->phase == Platform::TouchPhase::Cancelled) {
    if (touch->phase == Platform::TouchPhase::Ended) HandleTouchEnded();
    steeringFinger = kNoFinger;
    return;
  }
  // A drag starts at the first sample read of its finger, whatever the
  // phase: a finger put down during the start wait, or one left when the
  // first lifts, must not jump her by all it moved unread.
  bool fresh = touch->fingerId != steeringFinger;
  // The steering finger held still: nothing to read.
  if (!fresh && touch->phase == Platform::TouchPhase::Stationary) return;
  Platform::Vec3 point;
  if (!TouchToWorld(touch->position, point)) return;
  // Set only once the conversion has worked. A finger whose first sample failed stays fresh, and
  // its next good sample starts the drag.
  steeringFinger = touch->fingerId;
  if (fresh || touch->phase == Platform::TouchPhase::Began) {
    HandleTouchBegan(point);
  } else if (touch->phase == Platform::TouchPhase::Moved) {
    HandleTouchMoved(point);
  }
}

bool CharacterMovement::TouchToWorld(const Platform::Vec2& screen, Platform::Vec3& out) const {
  Platform::Camera* camera = dummmyCam.Get();
  if (camera == nullptr) {
    Platform::Log::Warning("CharacterMovement " + Object().Path() + ": no steering camera; the touch is ignored");
    return false;
  }
  float depth = camera->GetNode().Position().z;
  // The camera's own z serves as the depth, and the point is negated. Steering uses only
  // differences in x between samples, so a constant offset cancels out, but the sign matters:
  // dropping the -1 would swap left and right.
  out = Platform::CameraProjection::ScreenToWorldPoint(*camera, {screen.x, screen.y, depth}) * -1.0f;
  return true;
}

float CharacterMovement::LaneLimit() const {
  const CharacterDataSO* data = dataSO.Get();
  return data != nullptr ? data->laneLimit : CharacterDataSO::kDefaultLaneLimit;
}

void CharacterMovement::ClampToLane() {
  float limit = LaneLimit();
  Platform::Vec3 local = GetNode().LocalPosition();
  // With a limit of 5.5, a local x of 6.2 comes back to 5.5. The limit must not be negative,
  // because std::clamp is undefined when its lower bound is above the upper.
  local.x = std::clamp(local.x, -limit, limit);
  GetNode().SetLocalPosition(local);
}

// Turns the model and not her own node, so the lean leaves the Right axis that HandleTouchMoved
// probes along unchanged. The model's pitch and roll are set to 0 each time.
void CharacterMovement::SetLean(float yaw) {
  if (Platform::SceneObject* model = currentCharacter.Get()) {
    model->GetNode().SetLocalRotation(Platform::Quat::FromEuler({0, yaw, 0}));
  }
}

void CharacterMovement::HandleTouchBegan(const Platform::Vec3& position) {
  startPos = position.x;
  SetLean(0);
}

// The ray starts 1 unit above her position, and only layers in kObstacleMask can stop it.
bool CharacterMovement::Blocked(const Platform::Vec3& axis, float length) const {
  Platform::RaycastHit hit;
  Platform::Vec3 origin = GetNode().Position() + Platform::Vec3{0, 1, 0};
  return Platform::PhysicsSystem::Of(GetEngine()).Raycast(origin, axis, length, hit, kObstacleMask);
}

void CharacterMovement::HandleTouchMoved(const Platform::Vec3& position) {
  float steer = static_cast<float>(RemoteInt(RemoteParameter::SteerSpeed, 3));
  // The drag since the last sample, not since the finger went down, because startPos moves along
  // at each call.
  direction = position.x - startPos;
  // Reaches as far as the step she is about to take, plus a margin: a drag of 0.2 at steer 3
  // probes 0.6 plus kProbeExtra.
  float length = std::abs(direction) * steer + kProbeExtra;
  Platform::Vec3 right = GetNode().Right();
  // Only the side she is dragged towards is probed, so a wall on her left does not stop a step to
  // the right.
  bool blocked = (direction < 0 && Blocked(-right, length)) || (direction > 0 && Blocked(right, length));
  if (!blocked) GetNode().SetLocalPosition(GetNode().LocalPosition() + Platform::Vec3{direction * steer, 0, 0});
  // Updated even when the step was blocked. Otherwise the drag spent against an obstacle would add
  // up and throw her sideways once the way is clear.
  startPos = position.x;

  // Drags shorter than the dead zone aim for upright, so a trembling finger does not tip her from
  // side to side.
  float target = std::abs(direction) < kLeanDeadZone ? 0.0f : std::copysign(kLeanAngle, direction);
  Platform::SceneObject* model = currentCharacter.Get();
  if (model == nullptr) return;
  float yaw = model->GetNode().LocalRotation().ToEuler().y;
  // Covers a share of the remaining angle each time. LerpAngle caps that share at 1, so a long
  // frame lands on the target without overshooting, and its shorter arc copes with a yaw read as
  // 330 or as -30.
  SetLean(LerpAngle(yaw, target, GetEngine().GetTime().deltaTime * kLeanSpeed));
}

void CharacterMovement::HandleTouchEnded() { SetLean(0); }

// --- start, level load, bought followers ---------------------------------

void CharacterMovement::Init() { StartSequence(DelayInit()); }

Platform::Sequence CharacterMovement::DelayInit() {
  co_await Platform::WaitSeconds(kStartDelay);
  if (Platform::Animator* a = anim.Get()) a->SetTrigger(Const::START_TRIG);
  if (Platform::StickWidget* stick = joystick.Get()) {
    stick->Object().SetActive(true);
    stick->SetEnabled(true);
  }
  // Raised only after the wait; until then OnFrame returns at once, so she neither walks nor reads
  // touches.
  isPlaying = true;
  steeringFinger = kNoFinger;
  // A level load empties the list, so after one these are the followers bought before the run
  // began.
  for (const auto& guy : guyCollectList) {
    if (GuyCollect* follower = guy.Get()) follower->Collect(true);
  }
  BusSystem::CallSoundStop();
  // HandleLevelDone makes the body kinematic again at the end of the run.
  SetSimulated(true);
  GameManager* game = GameManager::Instance();
  LevelManager* level = game != nullptr ? game->levelMan.Get() : nullptr;
  if (level != nullptr) {
    if (Platform::SceneObject* camera = level->gameCamera.Get()) camera->SetActive(false);
  }
  // As a child of her node the camera travels with her walk and her sideways steps.
  if (Platform::Camera* main = Platform::Camera::Main()) main->GetNode().SetParent(&GetNode(), true);
}

void CharacterMovement::SetSimulated(bool simulated) {
  if (auto* body = Object().GetComponent<Platform::Body>()) body->isKinematic = !simulated;
}

void CharacterMovement::HandleNewLevelLoad() {
  isPlaying = false;
  steeringFinger = kNoFinger;
  if (Platform::Animator* a = anim.Get()) {
    // A trigger the animator has not yet used up stays set, so one left from the last level could
    // fire in the new one.
    a->ResetTrigger(Const::WIN_TRIG);
    a->ResetTrigger(Const::LOSE_TRIG);
    a->ResetTrigger(Const::SAD_TRIG);
    a->SetFloat(CharacterInventory::BlendParameter, 0);
    a->Play(CryState);
  }
  // A load during the walk to the judge: the walk must not carry her back.
  Platform::Tween::KillTweensOf(Object());
  GetNode().SetLocalPosition(kStartPosition);
  GetNode().SetLocalRotation(Platform::Quat::Identity());
  SetLean(0);
  guyCollectList.clear();
  // The list holds only references, so clearing it leaves the followers themselves in the
  // container; they are removed here.
  if (Platform::SceneObject* container = guyContainer.Get()) ExtensionMethods::RemoveAllChildren(container->GetNode());
  BusSystem::CallSoundPlay(SoundEffects::Cry);
  if (Platform::SceneObject* best = bestParticle.Get()) best->SetActive(false);
  // Drops the bonus a perfect outfit may have added in the level before.
  currentSpeed = WalkSpeed();
  if (Platform::SceneObject* smell = smellEffect.Get()) smell->SetActive(true);
}

void CharacterMovement::HandleNewGuy() {
  Platform::SceneObject* original = guyToSpawn.Get();
  Platform::SceneObject* container = guyContainer.Get();
  if (original == nullptr || container == nullptr) {
    Platform::Log::Warning("CharacterMovement " + Object().Path() +
                           ": no follower template or container; the bought follower is not placed");
    return;
  }
  Platform::SceneObject* clone = GetEngine().Clone(*original, nullptr, true);
  auto* guy = clone->GetComponent<GuyCollect>();
  if (guy == nullptr) {
    Platform::Log::Warning("CharacterMovement: the follower template " + original->Path() + " has no GuyCollect");
    // The clone already exists at this point and would otherwise stay in the scene with nothing
    // keeping track of it.
    GetEngine().Destroy(clone);
    return;
  }
  clone->GetNode().SetLocalRotation(Platform::Quat::Identity());
  clone->GetNode().SetParent(&container->GetNode(), true);
  // Placed after SetParent because the offset is meant relative to the container.
  clone->GetNode().SetLocalPosition(RandomSpotBehind(GetEngine()));
  guyCollectList.emplace_back(guy);
  guy->SpawnGuy();
  // Without this volume she cannot run into her own follower there, which could make HitGuy apply
  // the fee and list him a second time.
  DestroyFirstCollider(*clone);
}

// --- the end of the level ------------------------------------------------

void CharacterMovement::HandleLevelDone(bool isWin) {
  // Cleared first, so OnFrame stops walking her forward while the tween takes her to the judge,
  // and a further end-line contact is ignored.
  isPlaying = false;
  HandleEndLevelAnim(isWin);
  SetSimulated(false);
  if (Platform::StickWidget* stick = joystick.Get()) {
    stick->Object().SetActive(false);
    stick->Reset();
  }
  // The list keeps its entries after this; the next level load clears it.
  for (const auto& guy : guyCollectList) {
    if (GuyCollect* follower = guy.Get()) GetEngine().Destroy(&follower->Object());
  }
}

void CharacterMovement::HandleEndLevelAnim(bool isWin) {
  SetLean(0);
  EndMale* boy = GetEngine().FindFirst<EndMale>();
  if (boy == nullptr) {
    Platform::Log::Warning("CharacterMovement: no EndMale in the level; the heroine stays where she is");
    return;
  }
  Platform::Vec3 spot = boy->GetNode().Position() - kJudgeOffset;
  // The callback runs when the walk ends, by which time she or the judge may be gone. The refs let
  // it check instead of holding raw pointers.
  Platform::Ref<CharacterMovement> self(this);
  Platform::Ref<EndMale> judge(boy);
  Platform::Tween::Move(Object(), spot, kEndWalkSeconds).OnComplete([self, judge, isWin] {
    CharacterMovement* heroine = self.Get();
    if (heroine == nullptr) return;
    // One trigger name serves both the heroine and each EndFemale, so they react to the same
    // result.
    const std::string& trigger = isWin ? Const::WIN_TRIG : Const::LOSE_TRIG;
    if (Platform::Animator* a = heroine->anim.Get()) a->SetTrigger(trigger);
    if (EndMale* male = judge.Get()) male->HandleEndAnim(isWin);
    if (isWin) BusSystem::CallSoundPlay(SoundEffects::Kiss);
    for (EndFemale* girl : heroine->GetEngine().FindAll<EndFemale>()) girl->PlayAnim(trigger);
  });
}

// --- what she touches -----------------------------------------------------

void CharacterMovement::OnTriggerEnter(Platform::Collider& other) {
  // The first matching tag decides, and an object with none of these tags is ignored.
  Platform::SceneObject& touched = other.Object();
  if (touched.CompareTag(Const::END_TAG)) return HitEndLine();
  if (touched.CompareTag(Const::COLLECTIBLE_TAG)) return HitCollectible(touched);
  if (touched.CompareTag(Const::GUY_TAG)) return HitGuy(touched);
  if (touched.CompareTag(Const::ENEMY_TAG)) return HitEnemy(touched);
  if (touched.CompareTag(Const::MUD_TAG)) return HitPuddle(touched, true);
  if (touched.CompareTag(Const::RAIN_TAG)) return HitPuddle(touched, false);
  if (touched.CompareTag(Const::CURRENCY_TAG)) return HitCurrency(touched);
}

void CharacterMovement::Vibrate(bool success) {
  GameManager* game = GameManager::Instance();
  if (game == nullptr || !game->canVibrate) return;
  Platform::Vibration& vibration = Platform::Vibration::Of(GetEngine());
  if (success) {
    vibration.Short();
  } else {
    vibration.Error();
  }
}

void CharacterMovement::HitEndLine() {
  if (!isPlaying) return;
  CharacterInventory* outfit = inventory.Get();
  int good = outfit != nullptr ? outfit->CorrectCollected() : 0;
  // Counts good items and not their share: 3 good ones win however many bad ones she wears, 2
  // lose. HitCollectible turns the smell off at the same count.
  bool won = good > 2;
  BusSystem::CallLevelDone(won);
  Vibrate(won);
  if (won) {
    BusSystem::CallSoundPlay(SoundEffects::Win);
    return;
  }
  BusSystem::CallSoundPlay(SoundEffects::Lose);
  BusSystem::CallSoundPlay(SoundEffects::Cry);
}

void CharacterMovement::HitCollectible(Platform::SceneObject& touched) {
  auto* pickup = touched.GetComponent<Collectible>();
  CharacterInventory* outfit = inventory.Get();
  if (pickup == nullptr || outfit == nullptr) {
    Platform::Log::Warning("CharacterMovement: " + touched.Path() + " is tagged " + Const::COLLECTIBLE_TAG +
                           " but no Collectible or no inventory to take it; ignored");
    return;
  }
  // CharacterInventory puts the item on in answer to this event. The ratio and count read below
  // should include it, so they must stay after this call.
  BusSystem::CallItemCollect(pickup->data);
  pickup->PopDestroy();
  // The exact comparison holds because equal counts divide to exactly 1: 5 of 5 gives 1, 4 of 5
  // gives 0.8. An empty outfit gives 0 and is not best.
  bool best = outfit->CorrectRatio() == 1.0f;
  if (Platform::SceneObject* effect = bestParticle.Get()) effect->SetActive(best);
  int walk = RemoteInt(RemoteParameter::WalkSpeed, 10);
  if (best) {
    BusSystem::CallSoundPlay(SoundEffects::Best);
    BusSystem::CallMagnetActivate();
    // Built from the walk speed anew each time, so several perfect pickups in a row do not stack
    // the bonus.
    currentSpeed = static_cast<float>(walk + kBestSpeedBonus);
  } else {
    BusSystem::CallMagnetDeactivate();
    currentSpeed = static_cast<float>(walk);
  }
  if (Platform::SceneObject* smell = smellEffect.Get()) smell->SetActive(outfit->CorrectCollected() < 3);
}

void CharacterMovement::HitGuy(Platform::SceneObject& touched) {
  GuyCollect* guy = nullptr;
  // The touched volume may sit on a child, so the search climbs from it to the nearest object with
  // a GuyCollect.
  for (Platform::SceneObject* at = &touched; at != nullptr && guy == nullptr; at = at->Parent()) {
    guy = at->GetComponent<GuyCollect>();
  }
  CharacterInventory* outfit = inventory.Get();
  if (guy == nullptr || outfit == nullptr) {
    Platform::Log::Warning("CharacterMovement: " + touched.Path() + " is tagged " + Const::GUY_TAG +
                           " but no GuyCollect or no inventory; ignored");
    return;
  }
  bool ok = outfit->CheckItemAvailable(guy->data);
  // Applied before the outfit check has any effect, so the amount is the same whether he joins or
  // not.
  BusSystem::CallUpdateCurrency(CurrencyType::SC, static_cast<float>(kGuyFee));
  Platform::SceneObject* container = guyContainer.Get();
  if (ok && container != nullptr) {
    Platform::Node& node = guy->GetNode();
    node.SetLocalRotation(Platform::Quat::Identity());
    node.SetParent(&container->GetNode(), true);
    // A tween he already has would fight the one that brings him to his place behind her.
    Platform::Tween::KillTweensOf(guy->Object());
    Platform::Tween::LocalMove(guy->Object(), RandomSpotBehind(GetEngine()), 1);
    guyCollectList.emplace_back(guy);
    BusSystem::CallSoundPlay(SoundEffects::Whistle);
  } else if (ok) {
    Platform::Log::Warning("CharacterMovement " + Object().Path() + ": no guyContainer; the boy cannot follow");
    // Collect must hear that he is not joining, as he was neither listed nor put in the container.
    ok = false;
  }
  guy->Collect(ok);
  DestroyFirstCollider(touched);
}

// Takes the front entry off the list and skips those already gone: from a destroyed one, A and B
// it returns A and leaves B. The one returned is no longer listed, so HandleLevelDone will not
// destroy him. Returns null when none is left.
GuyCollect* CharacterMovement::TakeFirstFollower() {
  while (!guyCollectList.empty()) {
    GuyCollect* first = guyCollectList.front().Get();
    guyCollectList.erase(guyCollectList.begin());
    // Followers vanish at the end line while the list still names them.
    if (first != nullptr && !first->IsDestroying() && !first->Object().IsDestroying()) return first;
  }
  return nullptr;
}

void CharacterMovement::HitEnemy(Platform::SceneObject& touched) {
  // Removed before the checks below, so this volume starts the encounter only once, even if they
  // end it early.
  DestroyFirstCollider(touched);
  Platform::SceneObject* root = touched.Parent();
  if (root == nullptr) {
    Platform::Log::Warning("CharacterMovement: the rival trigger " + touched.Path() + " has no root above it; ignored");
    return;
  }
  if (GuyCollect* follower = TakeFirstFollower()) {
    Platform::Node& rootNode = root->GetNode();
    follower->GetNode().SetParent(&rootNode, true);
    // He walks to a point 2.3 units in front of the rival. As her child he then turns to a local
    // yaw of -180, opposite to her forward, and so looks back at her.
    Platform::Tween::Move(follower->Object(), rootNode.Position() + rootNode.Forward() * 2.3f, 1);
    Platform::Tween::LocalRotate(follower->Object(), {0, -180, 0}, 1);
    follower->EndFollow();
    return;
  }
  BusSystem::CallSoundPlay(SoundEffects::MeanLaugh);
  if (auto* rival = root->GetComponentInChildren<Platform::Animator>()) rival->Play(BucketThrowState);
  Platform::Vec3 here = GetNode().Position();
  // The rival turns towards a point ahead of the heroine, who keeps walking: with her at z 40, a
  // rival at a greater x looks at z 47, any other at z 45.
  Platform::Vec3 target = here + Platform::Vec3{0, 0, root->GetNode().Position().x > here.x ? 7.0f : 5.0f};
  Platform::Tween::LookAt(*root, target, 0.2f);
  // Having no follower costs her the outfit: she is back in the starting items.
  if (CharacterInventory* outfit = inventory.Get()) outfit->ResetInventory();
  if (Platform::SceneObject* water = waterEffect.Get()) water->SetActive(true);
}

void CharacterMovement::HitPuddle(Platform::SceneObject& touched, bool isMud) {
  DestroyFirstCollider(touched);
  if (isMud) BusSystem::CallSoundPlay(SoundEffects::Splash);
  Platform::SceneObject* root = touched.Parent();
  if (root == nullptr) {
    Platform::Log::Warning("CharacterMovement: the hazard trigger " + touched.Path() + " has no root above it; ignored");
    return;
  }
  GuyCollect* follower = TakeFirstFollower();
  if (follower == nullptr) {
    // With no follower to give up, she gets the collectibles under this root instead: their
    // volumes are switched on, so she can now touch them.
    for (Collectible* hidden : root->GetComponentsInChildren<Collectible>()) {
      if (auto* volume = hidden->Object().GetComponent<Platform::Collider>()) volume->SetEnabled(true);
    }
    return;
  }
  follower->GetNode().SetParent(&root->GetNode(), true);
  // The one-second move from HitGuy may still be running; left alone it would pull him to a place
  // meant for the container's space, not this root's.
  Platform::Tween::KillTweensOf(follower->Object());
  Platform::Vec3 spot = isMud ? Platform::Vec3{1, 0, 1} : Platform::Vec3{1, 0, -0.45f};
  Platform::Tween::LocalMove(follower->Object(), spot, isMud ? 0.4f : 0.6f);
  // A world rotation set after the new parent, so the root's own turn does not change the way he
  // faces.
  follower->GetNode().SetRotation(Platform::Quat::FromEuler({0, -90, 0}));
  follower->PlayAnimatin(isMud ? Const::MUD_ANIM : Const::RAIN_ANIM);
}

void CharacterMovement::HitCurrency(Platform::SceneObject& touched) {
  auto* pickup = touched.GetComponent<Currency>();
  if (pickup == nullptr) {
    Platform::Log::Warning("CharacterMovement: " + touched.Path() + " is tagged " + Const::CURRENCY_TAG +
                           " but carries no Currency; ignored");
    return;
  }
  pickup->Collect();
}

}  // namespace GlamDash
