#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/Vec2.h"

namespace Platform {

// Column-major 4x4, as a GPU takes it.
using Matrix4 = std::array<float, 16>;

struct CameraView {
  bool present = false;  // false: no camera is shown, draw no 3D scene
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  bool orthographic = false;
};

struct MeshDraw {
  std::string object;  // path of the renderer's object
  std::string mesh;
  Matrix4 world{};
  std::vector<std::string> materials;
  int layer = 0;
  Vec3 ground;  // where the object stands, before any procedural motion
};

// A particle effect playing on a shown object; a backend makes up the
// particles from the effect's name and how long it has played.
struct ParticleDraw {
  std::string effect;
  Vec3 position;
  float playTime = 0;
  bool looping = true;
  float duration = 1;
};

enum class UiDrawKind { Image, SlicedImage, Text };

struct UiDraw {
  UiDrawKind kind = UiDrawKind::Image;
  Rect screenRect;  // pixels, origin lower left
  Color color;
  std::string sprite;
  std::string text;
  std::string font;
  int fontSize = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float scale = 1;        // the canvas's reference units to screen pixels
  bool wrap = true;       // text wraps at the rectangle's width
  float lineSpacing = 1;
  // Drawn only inside this rectangle (a scroll view's window) when clipped.
  bool clipped = false;
  Rect clip;
};

// One frame as a backend draws it: the 3D scene through the camera, then
// the canvases' widgets in drawing order. Plain data, refilled every frame.
struct RenderFrame {
  CameraView camera;
  std::string skyMaterial;
  std::vector<MeshDraw> meshes;
  std::vector<ParticleDraw> particles;
  std::vector<UiDraw> ui;
  Vec2 screenSize;

  void Clear() {
    camera = {};
    skyMaterial.clear();
    meshes.clear();
    particles.clear();
    ui.clear();
  }
};

}  // namespace Platform
