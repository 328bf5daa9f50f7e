/*
 * Moves a heroine along and across a track, one frame per position, and checks that a follow
 * camera carrying CameraLock holds its x while it keeps its trailing distance and its aim.
 */
#include <gtest/gtest.h>

#include "character/CameraLock.h"
#include "platform/scene/Engine.h"
#include "platform/camera/VirtualCamera.h"

namespace {

TEST(CameraLockTest, TheFollowingCameraNeverMovesSidewaysButStillLooksAtHer) {
  Platform::Engine engine;
  Platform::SceneObject* heroine = engine.CreateObject("Heroine");
  Platform::VirtualCamera* camera = nullptr;
  {
    Platform::Engine::BuildScope scope(engine);
    Platform::SceneObject* object = engine.CreateObject("RunCamera");
    camera = object->AddComponent<Platform::VirtualCamera>();
    camera->follow = heroine;
    camera->lookAt = heroine;
    // With her at z = 10 this offset puts the camera at z = 4; its zero x would put the camera at
    // her own x if nothing held it.
    camera->followOffset = {0, 3, -6};
    object->AddComponent<CameraLock>()->m_XPosition = 0.5f;
  }
  for (float x : {-3.0f, 0.0f, 4.0f}) {
    heroine->GetNode().SetLocalPosition({x, 0, 10});
    engine.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(camera->GetNode().Position().x, 0.5f) << x;
    EXPECT_FLOAT_EQ(camera->GetNode().Position().z, 4) << "still follows along the track";
    Platform::Vec3 toHer = heroine->GetNode().Position() - camera->GetNode().Position();
    Platform::Vec3 forward = camera->GetNode().Forward();
    // Cosine of the angle between the view direction and the line to her; 1 means dead on.
    float along = (forward.x * toHer.x + forward.y * toHer.y + forward.z * toHer.z) / toHer.Length();
    EXPECT_NEAR(along, 1, 1e-3f) << "aims at her from the held x";
  }
}

}  // namespace
