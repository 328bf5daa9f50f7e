#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "backends/sdl2/GlRenderer.h"
#include "backends/sdl2/MeshCatalog.h"
#include "backends/sdl2/SpriteShapes.h"
#include "backends/sdl2/UiFold.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/RenderFrame.h"

namespace Platform {
class Resources;
}

namespace Platform::Sdl2 {

// Turns a frame of plain draw data into GL calls: the sky from its material,
// each mesh from its named primitives in its material's colour, blob
// shadows, particles as billboards, then the widgets in drawing order with
// text laid out exactly as the headless layout measures it.
class SceneDrawer {
 public:
  // Reads the meshes, materials and sprite shapes under the content folder.
  explicit SceneDrawer(const std::filesystem::path& contentDir);

  void Draw(const RenderFrame& frame, GlRenderer& gl, Resources& resources);
  // Widgets alone, in order (the window's own overlays); `fold` says which
  // covering rectangles were folded into the others.
  void DrawWidgets(const std::vector<UiDraw>& widgets, GlRenderer& gl, Resources& resources,
                   const UiFold* fold = nullptr);

  // What a frame's camera sees, to leave out what it cannot.
  struct View {
    Vec3 eye;
    Vec3 ahead{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    float tanUp = 1, tanAcross = 1, reachUp = 1.5f, reachAcross = 1.5f;

    static View Of(const CameraView& camera, const Vec2& screen);
    // Whether a piece can show: `reach` is how far it goes along the view
    // (the fog's cut), `radius` a sphere around its centre that holds it.
    bool Shows(const Vec3& centre, float reach, float radius) const;
  };

  MeshCatalog& Meshes() { return meshes; }
  const MaterialLibrary& Materials() const { return materials; }

 private:
  Color MaterialColor(const std::vector<std::string>& slots);
  void SkyColors(const RenderFrame& frame, Color& top, Color& bottom) const;
  static void LightFor(const Color& top, const Color& bottom, GlRenderer& gl);
  void DrawSky(const RenderFrame& frame, GlRenderer& gl);
  void DrawMeshes(const RenderFrame& frame, GlRenderer& gl);
  void DrawShape(const MeshShape& shape, const Mat4& world, const Color& base);
  void DrawDecorations(const MeshDraw& ground, const Decoration& decoration);
  void DrawParticles(const RenderFrame& frame, GlRenderer& gl);
  void DrawImage(const UiDraw& draw, GlRenderer& gl, Resources& resources);
  void DrawText(const UiDraw& draw, GlRenderer& gl, Resources& resources);
  void DrawCentredGlyph(const std::string& glyph, const Rect& rect, float size, const Color& color, GlRenderer& gl,
                        Resources& resources);

  MeshCatalog meshes;
  MaterialLibrary materials;
  SpriteShapes sprites;
  std::set<std::string> unknownMaterials;
  struct Piece {
    float distance;
    Primitive primitive;
    Mat4 world;
    Color color;
  };
  std::vector<Piece> opaque;
  std::vector<Piece> translucent;
  std::vector<std::pair<Vec3, float>> shadows;
  View view;
};

}  // namespace Platform::Sdl2
