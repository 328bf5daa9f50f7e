#include "platform/render/RenderFrameBuilder.h"

#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/ProceduralMotion.h"
#include "platform/render/Renderer.h"
#include "platform/render/StandIns.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

namespace {

// The product applies b first, then a. Element (row, column) sits at column * 4 + row, and the
// sums go to a fresh matrix, so the result may be assigned over either argument.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(column * 4 + k)];
      r[static_cast<std::size_t>(column * 4 + row)] = sum;
    }
  }
  return r;
}

// The animator that moves an object: its own or its nearest ancestor's.
const Animator* AnimatorOf(const SceneObject& object) {
  // A disabled animator does not end the search; the walk goes on to the next ancestor.
  for (const Node* node = &object.GetNode(); node != nullptr; node = node->Parent()) {
    if (const Animator* animator = node->Object().GetComponent<Animator>(); animator != nullptr && animator->IsActiveAndEnabled()) {
      return animator;
    }
  }
  return nullptr;
}

// The object's world matrix with its animator's procedural pose applied about
// the animator's own origin, and the point it stands on.
Matrix4 PosedWorld(const SceneObject& object, Vec3& ground) {
  const Node& node = object.GetNode();
  Matrix4 world = RenderFrameBuilder::WorldMatrix(node.Position(), node.Rotation(), node.LossyScale());
  const Animator* animator = AnimatorOf(object);
  if (animator == nullptr) {
    ground = node.Position();
    return world;
  }
  const Node& anchor = animator->Object().GetNode();
  ground = anchor.Position();
  // The yaw comes from the local rotation, so a turn of the anchor's parents does not count as
  // steering.
  MotionPose pose = ProceduralMotion::For(animator->CurrentState(), animator->StateTime(), anchor.LocalRotation().ToEuler().y);
  Quat turn = anchor.Rotation();
  Matrix4 toAnchor = RenderFrameBuilder::WorldMatrix(anchor.Position(), turn, Vec3::One());
  // Undoes toAnchor: the move back to the origin comes first, so it stands on the right. Without
  // it the pose would turn and squash about the world's origin. With an unrotated anchor at (5, 0,
  // 0), the point (5, 1, 0) becomes (0, 1, 0), a y scale of 1.06 makes it (0, 1.06, 0), and
  // toAnchor returns it to (5, 1.06, 0).
  Matrix4 fromAnchor = Multiply(RenderFrameBuilder::WorldMatrix({}, turn.Inverse(), Vec3::One()),
                                RenderFrameBuilder::WorldMatrix(-anchor.Position(), Quat::Identity(), Vec3::One()));
  Matrix4 motion = RenderFrameBuilder::WorldMatrix(pose.offset, pose.rotation, pose.scale);
  return Multiply(Multiply(toAnchor, Multiply(motion, fromAnchor)), world);
}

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
    MeshDraw draw{object.Path(), renderer->mesh, {}, renderer->materials, object.Layer(), {}};
    draw.world = PosedWorld(object, draw.ground);
    frame.meshes.push_back(std::move(draw));
  }
}

// Objects content draws without a renderer of their own (pickups, the judge...).
void AddStandIns(Engine& engine, RenderFrame& frame) {
  const StandIns* standIns = engine.TryGet<StandIns>();
  if (standIns == nullptr || standIns->RuleCount() == 0) return;
  StandIn found;
  engine.ForEachObject(
      [&](SceneObject& object) {
        if (object.GetComponent<Renderer>() != nullptr || object.GetComponent<RectNode>() != nullptr) return;
        if (!standIns->Match(object, engine.Types(), found)) return;
        MeshDraw draw{object.Path(), found.mesh, {}, found.materials, object.Layer(), {}};
        draw.world = PosedWorld(object, draw.ground);
        frame.meshes.push_back(std::move(draw));
      },
      false);
}

void AddParticles(Engine& engine, RenderFrame& frame) {
  for (ParticleEffect* effect : engine.FindAll<ParticleEffect>()) {
    if (!effect->IsActiveAndEnabled() || !effect->IsPlaying()) continue;
    frame.particles.push_back({effect->effect, effect->Object().GetNode().Position(), effect->PlayTime(),
                               effect->looping, effect->duration});
  }
}

// Reference units to pixels for one widget, its own and its parents' scale
// included (a panel scaled to nothing draws nothing).
float PixelScale(RectNode& rect, const Rect& onScreen, float canvasScale) {
  // A widget 200 units wide that covers 100 pixels gives 0.5. A width of zero falls back to the
  // height, which avoids dividing by zero.
  Vec2 size = rect.Size();
  if (size.x > 0) return onScreen.width / size.x;
  if (size.y > 0) return onScreen.height / size.y;
  return canvasScale;
}

// A scroll view's content shows only inside its window: what lies wholly
// outside is left out, the rest is cut at its edges.
struct Clip {
  bool on = false;
  Rect area;
  // Nested windows intersect, so an inner view cannot show more than the outer one lets through.
  Clip Within(const Rect& view) const { return {true, on ? area.Intersection(view) : view}; }
  bool Hides(const Rect& rect) const { return on && !area.Overlaps(rect); }
};

void AddOwnWidgets(const SceneObject& object, const Rect& onScreen, float scale, const Clip& clip, RenderFrame& frame) {
  if (const Image* image = object.GetComponent<Image>(); image != nullptr && image->IsActiveAndEnabled()) {
    UiDraw draw;
    draw.kind = image->Type() == ImageType::Sliced ? UiDrawKind::SlicedImage : UiDrawKind::Image;
    draw.screenRect = onScreen;
    draw.color = image->color;
    draw.sprite = image->SpriteName();
    draw.scale = scale;
    draw.clipped = clip.on;
    draw.clip = clip.area;
    frame.ui.push_back(std::move(draw));
  }
  // The text is added after the image, so it lies on top when an object has both.
  if (const Text* text = object.GetComponent<Text>(); text != nullptr && text->IsActiveAndEnabled()) {
    UiDraw draw;
    draw.kind = UiDrawKind::Text;
    draw.screenRect = onScreen;
    draw.color = text->color;
    draw.text = text->GetText();
    draw.font = text->FontName();
    draw.fontSize = text->FittedFontSize();
    draw.alignment = text->alignment;
    draw.scale = scale;
    draw.wrap = text->HorizontalOverflow() == WrapMode::Wrap;
    draw.lineSpacing = text->LineSpacing();
    draw.clipped = clip.on;
    draw.clip = clip.area;
    frame.ui.push_back(std::move(draw));
  }
}

void AddWidgets(const SceneObject& object, float canvasScale, const Clip& clip, RenderFrame& frame) {
  if (!object.ActiveInHierarchy()) return;
  RectNode* rect = object.GetComponent<RectNode>();
  float scale = canvasScale;
  Clip inner = clip;
  if (rect != nullptr) {
    Rect onScreen = rect->ScreenRect();
    scale = PixelScale(*rect, onScreen, canvasScale);
    if (scale < 1e-3f) return;  // nothing of it or below it shows
    // The window limits the children only; the view's own image and text keep the clip from above.
    if (const ScrollView* view = object.GetComponent<ScrollView>(); view != nullptr) inner = clip.Within(view->ViewRect());
    // A widget outside the clip is skipped but its children are still visited, since they may
    // reach into the area.
    if (!clip.Hides(onScreen)) AddOwnWidgets(object, onScreen, scale, clip, frame);
  }
  if (inner.on && inner.area.Empty()) return;
  // The canvas's scale is passed on, not this widget's: each child with a size measures its own
  // from its screen rectangle, which already includes the parents.
  for (const Node* child : object.GetNode().Children()) AddWidgets(child->Object(), canvasScale, inner, frame);
}

}  // namespace

// The first three columns are the rotated axes, each stretched by its scale, and the last is the
// position. With no rotation and an x scale of 2, the first column is 2, 0, 0, 0.
Matrix4 RenderFrameBuilder::WorldMatrix(const Vec3& p, const Quat& q, const Vec3& s) {
  Vec3 x = q.Rotate({1, 0, 0}) * s.x;
  Vec3 y = q.Rotate({0, 1, 0}) * s.y;
  Vec3 z = q.Rotate({0, 0, 1}) * s.z;
  return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
}

void RenderFrameBuilder::Build(Engine& engine, RenderFrame& frame) {
  frame.Clear();
  UiSystem& ui = UiSystem::Of(engine);
  // Clear keeps the old screen size, so it has to be set here each time.
  frame.screenSize = ui.ScreenSize();
  frame.skyMaterial = engine.Skybox();
  AddCamera(engine, frame);
  AddMeshes(engine, frame);
  AddStandIns(engine, frame);
  AddParticles(engine, frame);
  for (const Canvas* canvas : ui.DrawOrder()) AddWidgets(canvas->Object(), canvas->ScaleFactor(), {}, frame);
}

}  // namespace Platform
