/*
 * Runs a boy from his request to his last scene. OnCreate finds his animator and builds the wanted
 * item, OnEnable turns the bubble to the camera, and OnFirstFrame leaves only matching icons
 * showing. Collect then settles the meeting once, while EndFollow and PlayAnimatin end his run
 * with a kiss or a hazard scene.
 */
#include "character/GuyCollect.h"

#include "core/Const.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "core/LevelManager.h"
#include "platform/diagnostics/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/SceneObject.h"

namespace {

void Show(const Platform::ObjectRef& ref, bool shown) {
  if (Platform::SceneObject* object = ref.Get()) object->SetActive(shown);
}

}  // namespace

void GuyCollect::Reflect(Platform::ClassBuilder<GuyCollect>& c) {
  c.Field("data", &GuyCollect::data)
      .Field("id", &GuyCollect::id)
      .Field("type", &GuyCollect::type)
      .Field("requestList", &GuyCollect::requestList)
      .Field("requestBubble", &GuyCollect::requestBubble)
      .Field("goodParticle", &GuyCollect::goodParticle)
      .Field("mainAnim", &GuyCollect::mainAnim)
      .Field("animationObject0", &GuyCollect::animationObject0)
      .Field("animationObject1", &GuyCollect::animationObject1)
      .Field("isCollected", &GuyCollect::isCollected)
      .Op("SpawnGuy", &GuyCollect::SpawnGuy)
      .Op("Collect", &GuyCollect::Collect)
      .Op("EndFollow", &GuyCollect::EndFollow)
      .Op("PlayAnimatin", &GuyCollect::PlayAnimatin);
}

void GuyCollect::OnCreate() {
  mainAnim = Object().GetComponentInChildren<Platform::Animator>();
  if (!mainAnim) Platform::Log::Warning("GuyCollect " + Object().Path() + ": no animation controller on him");
  // Replaces whatever data held before; OnFirstFrame compares the icons with this value, so type
  // and id must be set by now.
  data = GlamDash::CollectibleData(type, id, true);
}

void GuyCollect::OnEnable() {
  Platform::SceneObject* bubble = requestBubble.Get();
  if (bubble == nullptr) return;
  GlamDash::GameManager* game = GlamDash::GameManager::Instance();
  GlamDash::LevelManager* levels = game != nullptr ? game->levelMan.Get() : nullptr;
  Platform::SceneObject* camera = levels != nullptr ? levels->startCamera.Get() : nullptr;
  if (camera == nullptr) return;
  Platform::Vec3 toCamera = camera->GetNode().Position() - bubble->GetNode().Position();
  // A zero vector has no direction to look along, so the bubble keeps its rotation.
  if (toCamera.Length() <= 0) return;
  bubble->GetNode().SetRotation(Platform::Quat::LookRotation(toCamera));
}

void GuyCollect::OnFirstFrame() {
  for (const Platform::Ref<GlamDash::Collectible>& ref : requestList) {
    GlamDash::Collectible* icon = ref.Get();
    if (icon == nullptr) continue;
    // Both ID and type must match: if he wants Hair 2, an icon for Hair 3 is hidden, and so is
    // item 2 of another type.
    icon->Object().SetActive(icon->data.ID == data.ID && icon->data.Type == data.Type);
  }
}

void GuyCollect::SpawnGuy() {
  Show(goodParticle, true);
  Show(requestBubble, false);
}

void GuyCollect::Collect(bool isCorrect) {
  // isCollected makes a second touch harmless: it cannot restart the animation or turn a running
  // boy into a disappointed one.
  if (isCollected) return;
  Show(requestBubble, false);
  Show(goodParticle, isCorrect);
  isCollected = true;
  if (Platform::Animator* anim = mainAnim.Get()) anim->Play(isCorrect ? RunningState : DisappointState);
}

void GuyCollect::EndFollow() {
  if (Platform::Animator* anim = mainAnim.Get()) anim->Play(BlowKissState);
  Show(goodParticle, false);
}

void GuyCollect::PlayAnimatin(const std::string& animName) {
  Show(goodParticle, false);
  // Only the rain name picks the first scene; every other name falls through to the second.
  const Platform::ObjectRef& sceneRef = animName == GlamDash::Const::RAIN_ANIM ? animationObject0 : animationObject1;
  Platform::SceneObject* scene = sceneRef.Get();
  if (scene == nullptr) {
    Platform::Log::Warning("GuyCollect " + Object().Path() + ": no model for the \"" + animName + "\" scene");
  } else {
    scene->SetActive(true);
    if (auto* sceneAnim = scene->GetComponentInChildren<Platform::Animator>()) {
      sceneAnim->Play(animName);
    } else {
      Platform::Log::Warning("GuyCollect " + scene->Path() + ": no animation controller for \"" + animName + "\"");
    }
  }
  Platform::Animator* anim = mainAnim.Get();
  if (anim == nullptr) return;
  // Hides the animator's parent object, so the model goes together with the animator. This happens
  // even when no scene was found above.
  if (Platform::SceneObject* model = anim->Object().Parent()) model->SetActive(false);
}
