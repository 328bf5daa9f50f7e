#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backends/sdl2/GlyphAtlas.h"
#include "backends/sdl2/Mat4.h"
#include "backends/sdl2/ProceduralMesh.h"
#include "backends/sdl2/ScreenshotWriter.h"
#include "backends/sdl2/SpriteShapes.h"
#include "platform/math/Color.h"
#include "platform/ui/Vec2.h"

namespace Platform::Sdl2 {

// The scene's light: one directional light and a sky-tinted ambient term.
struct Lighting {
  // As seen by a camera looking along +z; the renderer turns it with the camera.
  Vec3 towardLight = Vec3{0.35f, 0.85f, -0.4f}.Normalized();
  Color light{0.72f, 0.7f, 0.65f, 1};
  Color ambientTop{0.5f, 0.52f, 0.6f, 1};
  Color ambientBottom{0.3f, 0.27f, 0.28f, 1};
  Color fog{0.85f, 0.9f, 1.0f, 1};
  float fogStart = 40;
  float fogEnd = 120;
};

enum class BillboardShape { Dot, Star, Ring, Drop };

// What translucent rectangles over the whole surface, drawn later in the
// frame, do to a colour drawn now: rgb * keep + add (alpha as it is).
struct Dim {
  float keep = 1;
  Color add{0, 0, 0, 0};

  // This rectangle's colour over what is under it, then `later` over that.
  static Dim Over(const Color& rectangle, const Dim& later) {
    float a = rectangle.a;
    return {(1 - a) * later.keep,
            {rectangle.r * a * later.keep + later.add.r, rectangle.g * a * later.keep + later.add.g,
             rectangle.b * a * later.keep + later.add.b, 0}};
  }
  Color Apply(const Color& c) const {
    return {c.r * keep + add.r, c.g * keep + add.g, c.b * keep + add.b, c.a};
  }
  bool IsNone() const { return keep == 1 && add.r == 0 && add.g == 0 && add.b == 0; }
};

// Draws with OpenGL 3.3 core, keeping to what GLES 3.0 also has so a phone
// build can reuse the shaders. Needs a current context (libepoxy resolves
// the calls). The 3D scene draws in a viewport of the drawable; the user
// interface draws over it in logical pixels (origin lower left).
class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and uploads the meshes; false (with the reason)
  // when the context cannot do it.
  bool Initialize(std::string& error);
  // Frees what the context holds; call while the context is still current.
  void Release();

  // The letterboxed area of the drawable in drawable pixels, and the logical
  // size of the surface drawn into it. `shake` offsets everything by logical
  // pixels (a vibration).
  void BeginFrame(int drawableWidth, int drawableHeight, const Rect& viewport, const Vec2& logicalSize,
                  const Vec2& shake);
  // Over the whole view, darkening upward by the screen's height.
  void DrawSky(const Color& top, const Color& bottom);
  // The 3D scene's background, under the camera set: everything starts in
  // the horizon's colour (a clear costs software GL next to nothing), and
  // the sky is drawn, last, only above the horizon, fading from `bottom`
  // there to `top`. Below the horizon only the ground shows, so this leaves
  // most of the screen's pixels out of the sky's drawing.
  void ClearToHorizon(const Color& bottom);
  void DrawSkyAboveHorizon(const Color& top, const Color& bottom);
  // The lowest height on screen (-1 bottom, 1 top) at which a camera with
  // these axes sees level with its eye, anywhere across the view: below it
  // every pixel looks downward. -1 when the camera looks too steeply for
  // that to be found.
  static float HorizonOnScreen(const Vec3& ahead, const Vec3& right, const Vec3& up, float tanHalfFov,
                               float aspect);
  void SetCamera(const Vec3& position, const Quat& rotation, float fovDegrees, float nearPlane, float farPlane);
  void SetLighting(const Lighting& lighting) {
    this->lighting = lighting;
    meshConstantsSet = false;
  }
  // Everything drawn from now on is drawn as seen through covering
  // rectangles that are then not drawn (see UiFold).
  void SetDim(const Dim& value) {
    dim = value;
    meshConstantsSet = false;
  }
  void DrawMesh(Primitive primitive, const Mat4& world, const Color& color);
  // A soft dark disc on the ground under a character.
  void DrawBlobShadow(const Vec3& ground, float radius);
  void DrawBillboard(const Vec3& centre, float size, const Color& color, BillboardShape shape);

  // The 3D scene (sky included) drawn at this share of the viewport's
  // resolution and scaled up before the user interface, which stays sharp:
  // pixels are what software GL on few cores cannot afford. 1 draws it
  // directly.
  void SetSceneScale(float scale);
  float SceneScale() const { return sceneScale; }
  // Ends the frame's drawing (the scaled scene is put on screen if no user
  // interface did that already).
  void EndFrame();

  // User interface, in logical pixels; clip limits drawing to a rectangle
  // (width <= 0: none).
  void SetClip(const Rect& clip);
  void DrawShape(const Rect& rect, const SpriteShape& shape, const Color& tint);
  // One run of glyphs on a baseline from `pen`, at a size in logical pixels
  // per em; `advances` are the layout's, so text sits where it was measured.
  void DrawGlyphs(const Font& font, const std::u32string& text, const std::vector<float>& advances,
                  Vec2 pen, float size, const Color& color);

  // Software GL builds the code for each kind of drawing (a program with its
  // blending and depth state) the first time it is used: milliseconds each,
  // warm shader cache or not. This draws kinds not made yet with nothing
  // that shows until `budgetMs` has gone, so frames with time to spare (the
  // loading screen's) make them instead of the game's first frame. The 3D
  // kinds (`scene`) want the 3D state, right after BeginFrame; the others
  // the end of the frame. The frame's figures leave them out.
  void WarmUp(bool scene, double budgetMs);
  bool WarmedUp() const { return warmedScene >= kSceneKinds && warmedUi >= kUiKinds; }

  // Reads the viewport back (before the swap): rows bottom first.
  Picture ReadViewport() const;
  // Triangles submitted since BeginFrame.
  std::size_t TrianglesDrawn() const { return triangles; }
  std::size_t DrawCalls() const { return drawCalls; }
  // The light's direction in the world for a camera looking along `ahead`
  // (the lighting's own direction is for a camera looking along +z).
  static Vec3 TowardLightFor(const Vec3& ahead, const Vec3& towardLight);

 private:
  struct GpuMesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };
  struct Program {
    unsigned id = 0;
    std::vector<std::pair<std::string, int>> uniforms;
    const char* vertex = nullptr;
    const char* fragment = nullptr;
    std::vector<const char*> names;
    bool failed = false;
    int operator[](const char* name) const;
  };
  bool Ready(Program& program);

  bool Build(Program& program, const char* vertex, const char* fragment, std::vector<const char*> uniforms,
             std::string& error);
  void UploadMeshes();
  void BeginUi();
  void BeginScene();
  void PresentScene();
  void ReleaseScene();
  void SetFullViewport();
  void UploadAtlas();
  float PixelScale() const;

  // The mesh program's uniforms by place, found once: it draws most often.
  struct MeshUniforms {
    int model = -1, viewProjection = -1, normalMatrix = -1, color = -1, towardLight = -1, light = -1,
        ambientTop = -1, ambientBottom = -1, camera = -1, ahead = -1, fog = -1, fogRange = -1, twoSided = -1,
        dim = -1;
  };
  void SetMeshConstants();
  void WarmUpKind(bool scene, int kind);
  static constexpr int kSceneKinds = 6;
  static constexpr int kUiKinds = 3;
  int warmedScene = 0, warmedUi = 0;
  // The sky between `from` (screen height, -1..1) and the top; its colour
  // climbs from `bottom` to `top` over the heights `start`..1 (0..1).
  void DrawSkyBand(const Color& top, const Color& bottom, float from, float start);

  MeshUniforms meshUniforms;
  // The frame's camera and light are in the mesh program; only each
  // draw's own values change between draws.
  bool meshConstantsSet = false;
  float meshTwoSided = -1;
  Program meshProgram, skyProgram, shadowProgram, billboardProgram, shapeProgram, flatProgram, gradientProgram,
      textProgram;
  std::vector<GpuMesh> meshes;
  unsigned quadVao = 0, quadVbo = 0;
  unsigned textVao = 0, textVbo = 0;
  unsigned atlasTexture = 0;
  GlyphAtlas atlas;
  std::vector<float> textVertices;
  Lighting lighting;
  Dim dim;
  Mat4 viewProjection;
  Vec3 cameraPosition;
  Vec3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraAhead{0, 0, 1};
  float tanHalfFov = 0.577f;
  Rect viewport;
  Vec2 logical{720, 1280};
  Vec2 shake;
  int drawableHeight = 0;
  float sceneScale = 1;
  unsigned sceneFramebuffer = 0, sceneColor = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0;
  bool sceneOpen = false;  // 3D goes into the scaled framebuffer now
  bool inUi = false;
  bool uiReady = false;  // the interface's programs, as the frame's BeginUi found them
  std::size_t triangles = 0;
  std::size_t drawCalls = 0;
};

}  // namespace Platform::Sdl2
