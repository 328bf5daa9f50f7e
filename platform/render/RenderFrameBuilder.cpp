#include "platform/render/RenderFrameBuilder.h"

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

namespace {

void AddCamera(Engine& engine, RenderFrame& frame) {
  Camera* camera = CameraSystem::MainCamera(engine);
  if (camera == nullptr) return;
  const Node& node = camera->Object().GetNode();
  frame.camera.present = true;
  frame.camera.position = node.Position();
  frame.camera.rotation = node.Rotation();
  frame.camera.fieldOfView = camera->fieldOfView;
  frame.camera.nearClip = camera->nearClipPlane;
  frame.camera.farClip = camera->farClipPlane;
}

void AddMeshes(Engine& engine, RenderFrame& frame) {
  for (Renderer* renderer : engine.FindAll<Renderer>()) {
    if (!renderer->IsActiveAndEnabled()) continue;
    const SceneObject& object = renderer->Object();
    const Node& node = object.GetNode();
    frame.meshes.push_back({object.Path(), renderer->mesh,
                            RenderFrameBuilder::WorldMatrix(node.Position(), node.Rotation(), node.LossyScale()),
                            renderer->materials, object.Layer()});
  }
}

void AddWidgets(const SceneObject& object, RenderFrame& frame) {
  if (!object.ActiveInHierarchy()) return;
  RectNode* rect = object.GetComponent<RectNode>();
  if (rect != nullptr) {
    if (const Image* image = object.GetComponent<Image>(); image != nullptr && image->IsActiveAndEnabled()) {
      UiDraw draw;
      draw.kind = image->type == ImageType::Sliced ? UiDrawKind::SlicedImage : UiDrawKind::Image;
      draw.screenRect = rect->ScreenRect();
      draw.color = image->color;
      draw.sprite = image->sprite;
      frame.ui.push_back(std::move(draw));
    }
    if (const Text* text = object.GetComponent<Text>(); text != nullptr && text->IsActiveAndEnabled()) {
      UiDraw draw;
      draw.kind = UiDrawKind::Text;
      draw.screenRect = rect->ScreenRect();
      draw.color = text->color;
      draw.text = text->text;
      draw.font = text->font;
      draw.fontSize = text->fontSize;
      draw.alignment = text->alignment;
      frame.ui.push_back(std::move(draw));
    }
  }
  for (const Node* child : object.GetNode().Children()) AddWidgets(child->Object(), frame);
}

}  // namespace

Matrix4 RenderFrameBuilder::WorldMatrix(const Vec3& p, const Quat& q, const Vec3& s) {
  Vec3 x = q.Rotate({1, 0, 0}) * s.x;
  Vec3 y = q.Rotate({0, 1, 0}) * s.y;
  Vec3 z = q.Rotate({0, 0, 1}) * s.z;
  return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
}

void RenderFrameBuilder::Build(Engine& engine, RenderFrame& frame) {
  frame.Clear();
  UiSystem& ui = UiSystem::Of(engine);
  frame.screenSize = ui.ScreenSize();
  frame.skyMaterial = engine.Skybox();
  AddCamera(engine, frame);
  AddMeshes(engine, frame);
  for (const Canvas* canvas : ui.DrawOrder()) AddWidgets(canvas->Object(), frame);
}

}  // namespace Platform
