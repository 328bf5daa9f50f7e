/*
 * Turns a RenderFrame into GlRenderer calls, the 3D scene first and the UI widgets over it. Draw
 * asks UiFold what the widgets hide or dim, and skips the scene if it is covered. DrawMeshes sets
 * the view, then DrawShape culls parts against it and files them in the opaque or translucent
 * list, which are sorted and drawn. Those lists and the view are members refilled by DrawMeshes,
 * so DrawShape depends on that order. Looks come from tables loaded in the constructor, with
 * fallbacks for unknown materials.
 */
#include "backends/sdl2/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/diagnostics/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Utf8.h"

namespace Platform::Sdl2 {

namespace {

constexpr Color kDefaultSkyTop{0.4f, 0.6f, 0.95f, 1};
constexpr Color kDefaultSkyBottom{0.9f, 0.92f, 1.0f, 1};

Color Multiply(const Color& c, float shade) { return {c.r * shade, c.g * shade, c.b * shade, c.a}; }

// A stable colour for a material nobody described, so it still reads apart.
Color ColorFromName(const std::string& name) {
  // FNV-1a over the name's bytes: the same name gets the same colour on every run, which std::hash
  // does not promise.
  std::uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  // Keeps a channel between 0.35 (byte 0) and 0.95 (byte 255), so no made-up colour is near black
  // or pure white.
  auto channel = [&](int shift) { return 0.35f + static_cast<float>((hash >> shift) & 0xFF) / 255.0f * 0.6f; };
  return {channel(0), channel(8), channel(16), 1};
}

Mat4 FromMatrix(const Matrix4& m) {
  Mat4 out;
  out.m = m;
  return out;
}

// Gives the share of spare width left of the text. Relies on the enum running left to right, then
// down, three to a row: value 5 is column 2 and gives 1, flush right.
float Horizontal(TextAnchor anchor) {
  int column = static_cast<int>(anchor) % 3;
  return static_cast<float>(column) * 0.5f;
}

// Gives the share of spare height above the text: 0 is top, 0.5 middle, 1 bottom. Value 5 is row 1
// and gives 0.5.
float Vertical(TextAnchor anchor) {
  int row = static_cast<int>(anchor) / 3;
  return static_cast<float>(row) * 0.5f;
}

struct ParticleLook {
  int count;
  Color color;
  BillboardShape shape;
  float size;
  float rise;    // units a second upward (negative: falls)
  float spread;  // radius of the cloud
};

// An effect without a line of its own gets the white rings at the end.
ParticleLook LookOf(const std::string& effect) {
  if (effect == "sparkle") return {10, {1.0f, 0.85f, 0.3f, 0.9f}, BillboardShape::Star, 0.35f, 1.2f, 0.6f};
  if (effect == "best") return {14, {1.0f, 0.5f, 0.85f, 0.8f}, BillboardShape::Star, 0.4f, 0.8f, 0.9f};
  if (effect == "smell") return {10, {0.45f, 0.75f, 0.2f, 0.6f}, BillboardShape::Dot, 0.45f, 0.5f, 0.7f};
  if (effect == "water") return {16, {0.35f, 0.65f, 1.0f, 0.85f}, BillboardShape::Drop, 0.25f, -2.0f, 0.7f};
  if (effect == "hearts") return {6, {1.0f, 0.35f, 0.55f, 0.8f}, BillboardShape::Dot, 0.3f, 0.6f, 0.4f};
  return {8, {1, 1, 1, 0.7f}, BillboardShape::Ring, 0.3f, 1.0f, 0.5f};
}

}  // namespace

SceneDrawer::SceneDrawer(const std::filesystem::path& contentDir) {
  meshes.Load(contentDir / "render" / "meshes.json");
  materials.Load(contentDir / "materials.json");
  materials.Load(contentDir / "render" / "materials.json");
  sprites.Load(contentDir / "ui" / "sprites.json");
  sprites.Load(contentDir / "render" / "sprites.json");  // the window's own overlays
}

Color SceneDrawer::MaterialColor(const std::vector<std::string>& slots) {
  if (slots.empty()) return {0.8f, 0.8f, 0.8f, 1};
  // A skin's material goes into the last slot: that one shows.
  const std::string& name = slots.back();
  if (const Material* material = materials.Find(name)) {
    if (auto it = material->colors.find("color"); it != material->colors.end()) return it->second;
  }
  // insert reports true for a new name, so the warning comes once per material and not every
  // frame. A material that is listed but has no "color" entry ends up here too.
  if (unknownMaterials.insert(name).second) Log::Warning("materials: no colour for \"" + name + "\"");
  return ColorFromName(name);
}

void SceneDrawer::Draw(const RenderFrame& frame, GlRenderer& gl, Resources& resources) {
  UiFold fold = UiFold::Of(frame.ui, frame.screenSize.x > 0 ? frame.screenSize : Vec2{720, 1280});
  gl.SetDim(fold.scene);
  if (fold.sceneHidden) {
    // Nothing of it would show.
  } else if (frame.camera.present) {
    // A perspective projection needs a near plane above zero, hence the lower bound.
    gl.SetCamera(frame.camera.position, frame.camera.rotation, frame.camera.fieldOfView,
                 std::max(frame.camera.nearClip, 0.05f), std::min(frame.camera.farClip, 400.0f));
    DrawMeshes(frame, gl);
  } else {
    DrawSky(frame, gl);
  }
  DrawWidgets(frame.ui, gl, resources, &fold);
  // Put back so the dimming of the last widget does not carry over to whatever is drawn next.
  gl.SetDim({});
}

// Draws in list order, so later widgets cover earlier ones. `fold` may be null, for no skipping or
// dimming; otherwise its lists are read by widget index and must match this very list.
void SceneDrawer::DrawWidgets(const std::vector<UiDraw>& widgets, GlRenderer& gl, Resources& resources,
                              const UiFold* fold) {
  bool clipped = false;
  Rect clip;
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    const UiDraw& draw = widgets[i];
    if (fold != nullptr) {
      if (fold->skipped[i]) continue;
      gl.SetDim(fold->dims[i]);
    }
    // The clip is sent on a change, so a run of widgets with the same clip sets it once. An empty
    // Rect stands for no clipping.
    if (draw.clipped != clipped || (clipped && !(draw.clip == clip))) {
      clipped = draw.clipped;
      clip = draw.clip;
      gl.SetClip(clipped ? clip : Rect{});
    }
    if (draw.kind == UiDrawKind::Text) {
      DrawText(draw, gl, resources);
    } else {
      DrawImage(draw, gl, resources);
    }
  }
  if (clipped) gl.SetClip({});
}

void SceneDrawer::SkyColors(const RenderFrame& frame, Color& top, Color& bottom) const {
  top = kDefaultSkyTop;
  bottom = kDefaultSkyBottom;
  // The two colours are replaced separately: a sky material with just a "top" keeps the default
  // bottom.
  if (const Material* sky = materials.Find(frame.skyMaterial)) {
    if (auto it = sky->colors.find("top"); it != sky->colors.end()) top = it->second;
    if (auto it = sky->colors.find("bottom"); it != sky->colors.end()) bottom = it->second;
  }
}

void SceneDrawer::LightFor(const Color& top, const Color& bottom, GlRenderer& gl) {
  Lighting lighting;
  // Fog takes the colour at the horizon, so distant meshes fade into the sky behind them.
  lighting.fog = bottom;
  // The sky tints the ambient light by a quarter over a floor of 0.3: the default top (0.4, 0.6,
  // 0.95) gives about (0.4, 0.45, 0.54).
  lighting.ambientTop = {0.3f + top.r * 0.25f, 0.3f + top.g * 0.25f, 0.3f + top.b * 0.25f, 1};
  gl.SetLighting(lighting);
}

void SceneDrawer::DrawSky(const RenderFrame& frame, GlRenderer& gl) {
  Color top, bottom;
  SkyColors(frame, top, bottom);
  LightFor(top, bottom, gl);
  gl.DrawSky(top, bottom);
}

// Sets meshes in rows along both sides of a ground piece. Its size is measured through its matrix,
// but the rows run along the world's z axis, so the ground is taken to lie unturned. Needs a
// spacing above 0 and at least one mesh.
void SceneDrawer::DrawDecorations(const MeshDraw& ground, const Decoration& decoration) {
  Mat4 world = FromMatrix(ground.world);
  Vec3 centre = world.TransformPoint({0, 0, 0});
  float halfWidth = world.TransformDirection({0.5f, 0, 0}).Length();
  float halfLength = world.TransformDirection({0, 0, 0.5f}).Length();
  // Ground 20 long with a spacing of 4 gives rows = 5, and the loop below places six, from -10 to
  // 10 about the centre.
  int rows = static_cast<int>(2 * halfLength / decoration.spacing);
  const Quat facingLeft = Quat::FromEuler({0, 180, 0});
  for (int row = 0; row <= rows; ++row) {
    float z = centre.z - halfLength + static_cast<float>(row) * decoration.spacing;
    for (int side = 0; side < 2; ++side) {
      // The list is dealt out alternately to the two sides: with three meshes, row 0 takes 0 and
      // 1, and row 1 takes 2 and 0.
      const auto& [mesh, material] =
          decoration.meshes[static_cast<std::size_t>(row * 2 + side) % decoration.meshes.size()];
      float x = centre.x + (side == 0 ? 1.0f : -1.0f) * (halfWidth + decoration.side);
      Mat4 placed = Mat4::Compose({x, centre.y, z}, side == 0 ? Quat::Identity() : facingLeft, Vec3::One());
      DrawShape(meshes.Find(mesh), placed, MaterialColor({material}));
    }
  }
}

SceneDrawer::View SceneDrawer::View::Of(const CameraView& camera, const Vec2& screen) {
  View view;
  view.eye = camera.position;
  view.ahead = camera.rotation.Rotate({0, 0, 1});
  view.right = camera.rotation.Rotate({1, 0, 0});
  view.up = camera.rotation.Rotate({0, 1, 0});
  // A little wider than the view: the shake moves the picture a few pixels.
  float aspect = screen.x > 0 && screen.y > 0 ? screen.x / screen.y : 720.0f / 1280.0f;
  // Half the vertical angle as a slope, with 5% to spare. A field of view of 60 degrees gives
  // 0.577 * 1.05 = 0.606. The clamp keeps the tangent positive and finite.
  view.tanUp = std::tan(std::clamp(camera.fieldOfView, 1.0f, 170.0f) * 0.5f * 3.14159265f / 180.0f) * 1.05f;
  view.tanAcross = view.tanUp * aspect;
  // The view's sides are slanted, so a sphere of radius r still touches one when its centre is r *
  // sqrt(1 + tan²) beyond it, measured straight across. These are those factors.
  view.reachUp = std::sqrt(1 + view.tanUp * view.tanUp);
  view.reachAcross = std::sqrt(1 + view.tanAcross * view.tanAcross);
  return view;
}

// `reach` is the extent used along the view direction and `radius` the one used sideways. The test
// allows some margin, so a shape just outside may still be drawn.
bool SceneDrawer::View::Shows(const Vec3& centre, float reach, float radius) const {
  Vec3 offset = centre - eye;
  float depth = Vec3::Dot(offset, ahead);
  // Wholly behind the camera or lost in the fog.
  if (depth + reach < 0 || depth - reach > 140) return false;
  // Beside or above the view: software GL would transform and bin every
  // triangle of it to find that out.
  float across = std::abs(Vec3::Dot(offset, right));
  // The visible half-width grows with depth. At depth 10 with a slope of 0.5, a radius of 1 is
  // accepted up to 5 + 1.118 = 6.118 from the axis.
  float along = std::abs(Vec3::Dot(offset, up));
  return across <= depth * tanAcross + radius * reachAcross && along <= depth * tanUp + radius * reachUp;
}

void SceneDrawer::DrawShape(const MeshShape& shape, const Mat4& world, const Color& base) {
  for (const MeshPart& part : shape.parts) {
    Mat4 placed = world * part.local;
      // Culling is done per part, so a long shape can lose the parts out of view and keep the
      // rest. x, y and z are the world lengths of the primitive's unit axes.
      Vec3 centre = placed.TransformPoint({0, 0, 0});
      float x = placed.TransformDirection({1, 0, 0}).Length(), y = placed.TransformDirection({0, 1, 0}).Length(),
            z = placed.TransformDirection({0, 0, 1}).Length();
      // Every primitive fits in a unit cube around its centre, a capsule's
      // length in two: the sum holds any of them, sheared or not.
      if (!view.Shows(centre, std::max({x, y, z}), x + y + z)) continue;
      Color color = part.color ? *part.color : Multiply(base, part.shade);
      // Either the colour or the part can make a piece see-through. The 0.999 limit below absorbs
      // rounding, so a nearly full alpha still counts as opaque. Pieces are sorted by the distance
      // to their centre.
      color.a *= part.alpha;
      (color.a < 0.999f ? translucent : opaque).push_back({(centre - view.eye).Length(), part.primitive, placed, color});
  }
}

void SceneDrawer::DrawMeshes(const RenderFrame& frame, GlRenderer& gl) {
  Color skyTop, skyBottom;
  SkyColors(frame, skyTop, skyBottom);
  LightFor(skyTop, skyBottom, gl);
  gl.ClearToHorizon(skyBottom);
  // Must come before the loop: DrawShape culls and measures distances with this view.
  view = View::Of(frame.camera, frame.screenSize);
  translucent.clear();
  opaque.clear();
  shadows.clear();
  for (const MeshDraw& draw : frame.meshes) {
    const MeshShape& shape = meshes.Find(draw.mesh);
    Color base = MaterialColor(draw.materials);
    DrawShape(shape, FromMatrix(draw.world), base);
    // The last slot decides the decorations as it does the colour, so changing a ground's material
    // changes what stands beside it.
    if (!draw.materials.empty()) {
      if (const Decoration* decoration = meshes.DecorationFor(draw.materials.back())) {
        DrawDecorations(draw, *decoration);
      }
    }
    // Elements 12 and 14 are the matrix's x and z translation. The height comes from the ground
    // point, so the shadow stays down when the mesh rises.
    if (shape.shadow > 0) shadows.emplace_back(Vec3{draw.world[12], draw.ground.y, draw.world[14]}, shape.shadow);
  }
  // Near first: software GL then skips shading what is hidden. The sky
  // fills only what nothing covered; see-through pieces go far to near.
  std::sort(opaque.begin(), opaque.end(), [](const Piece& a, const Piece& b) { return a.distance < b.distance; });
  for (const Piece& each : opaque) gl.DrawMesh(each.primitive, each.world, each.color);
  for (const auto& [ground, radius] : shadows) gl.DrawBlobShadow(ground, radius);
  gl.DrawSkyAboveHorizon(skyTop, skyBottom);
  std::sort(translucent.begin(), translucent.end(),
            [](const Piece& a, const Piece& b) { return a.distance > b.distance; });
  for (const Piece& each : translucent) gl.DrawMesh(each.primitive, each.world, each.color);
  DrawParticles(frame, gl);
}

// Works out every particle from playTime alone, so nothing is stored between frames and the same
// time gives the same picture.
void SceneDrawer::DrawParticles(const RenderFrame& frame, GlRenderer& gl) {
  for (const ParticleDraw& particle : frame.particles) {
    ParticleLook look = LookOf(particle.effect);
    // Seconds for one particle's loop. With 10 particles at playTime 0.6, number 0 is at phase 0.5
    // and number 3 at 0.8.
    float life = 1.2f;
    for (int i = 0; i < look.count; ++i) {
      // Each particle loops on its own phase, placed on a golden-angle spiral.
      float phase = std::fmod(particle.playTime / life + static_cast<float>(i) / static_cast<float>(look.count), 1.0f);
      // An effect that does not loop vanishes as soon as its duration is over, whatever phase its
      // particles are in.
      if (!particle.looping && particle.playTime > particle.duration) continue;
      float angle = static_cast<float>(i) * 2.39996f;
      float radius = look.spread * (0.4f + 0.6f * phase);
      Vec3 at = particle.position + Vec3{std::cos(angle) * radius, 1.0f + look.rise * phase, std::sin(angle) * radius};
      Color color = look.color;
      // Zero at both ends of the loop, which hides the jump back to the start when the phase wraps
      // from 1 to 0.
      color.a *= std::sin(phase * 3.14159f);
      gl.DrawBillboard(at, look.size * (0.6f + 0.4f * std::sin(phase * 3.14159f)), color, look.shape);
    }
  }
}

void SceneDrawer::DrawImage(const UiDraw& draw, GlRenderer& gl, Resources& resources) {
  if (draw.color.a <= 0) return;
  if (draw.sprite.empty()) {
    SpriteShape plain;
    plain.radius = 0;
    gl.DrawShape(draw.screenRect, plain, draw.color);
    return;
  }
  const SpriteShape& shape = sprites.Find(draw.sprite);
  // Scaled on a copy, as the table's entry serves every widget with this sprite.
  SpriteShape scaled = shape;
  scaled.radius *= draw.scale;
  scaled.outlineWidth *= draw.scale;
  gl.DrawShape(draw.screenRect, scaled, draw.color);
  if (!shape.glyph.empty()) {
    float side = std::min(draw.screenRect.width, draw.screenRect.height);
    Color glyphColor = shape.glyphColor;
    // The glyph has its own colour but takes on the widget's alpha, so both fade together.
    glyphColor.a *= draw.color.a;
    DrawCentredGlyph(shape.glyph, draw.screenRect, side * shape.glyphScale, glyphColor, gl, resources);
  }
}

void SceneDrawer::DrawCentredGlyph(const std::string& glyph, const Rect& rect, float size, const Color& color,
                                   GlRenderer& gl, Resources& resources) {
  const Font& font = resources.LoadFont("");
  if (font.IsFallback()) return;
  std::u32string text = Utf8::Decode(glyph);
  std::vector<float> advances;
  float width = 0;
  for (char32_t c : text) {
    advances.push_back(font.Advance(c, size));
    width += advances.back();
  }
  float ascent = font.Ascent(size);
  float descent = font.Descent(size);
  // The pen sits on the baseline, and descent is negative. In a rect 100 high with ascent 30 and
  // descent -10 the baseline is at 40, and the glyphs span 30 to 70, centred on 50.
  Vec2 pen{rect.x + (rect.width - width) / 2, rect.y + rect.height / 2 - (ascent + descent) / 2};
  gl.DrawGlyphs(font, text, advances, pen, size, color);
}

void SceneDrawer::DrawText(const UiDraw& draw, GlRenderer& gl, Resources& resources) {
  if (draw.text.empty() || draw.color.a <= 0 || draw.fontSize <= 0) return;
  const Font& font = resources.LoadFont(draw.font);
  if (font.IsFallback()) return;
  float scale = draw.scale > 0 ? draw.scale : 1;
  float size = static_cast<float>(draw.fontSize);
  const Rect& rect = draw.screenRect;
  // Lines are broken at the unscaled font size, so the width is brought to that scale too: 300
  // pixels at scale 1.5 wrap at 200. That keeps the breaks the same at any scale. 0 means no
  // wrapping.
  float wrapWidth = draw.wrap ? rect.width / scale : 0;
  std::vector<TextLine> lines = TextLayout::Lines(font, draw.text, size, wrapWidth);
  float lineHeight = font.LineHeight(size) * draw.lineSpacing * scale;
  float blockHeight = lineHeight * static_cast<float>(lines.size());
  // y grows upward, so this is the block's upper edge: a block of 40 centred in a rect of 100
  // starts 30 below the rect's top. A block taller than the rect sticks out evenly when centred.
  float top = rect.y + rect.height - (rect.height - blockHeight) * Vertical(draw.alignment);
  // The glyphs' own height (ascent to descent) sits in the middle of the line.
  float glyphHeight = (font.Ascent(size) - font.Descent(size)) * scale;
  float ascent = font.Ascent(size) * scale;
  std::vector<float> advances;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    // With a line height of 40, ascent 24 and descent -8, the glyphs take 32, leaving 4 above, so
    // the baseline is 28 below the line's top.
    float baseline = top - lineHeight * static_cast<float>(i) - (lineHeight - glyphHeight) / 2 - ascent;
    float x = rect.x + (rect.width - line.width * scale) * Horizontal(draw.alignment);
    advances.clear();
    // Advances are measured at the layout's size and then scaled, in step with line.width above;
    // measuring at the scaled size could differ and shift the alignment.
    for (char32_t c : line.text) advances.push_back(font.Advance(c, size) * scale);
    gl.DrawGlyphs(font, line.text, advances, {x, baseline}, size * scale, draw.color);
  }
}

}  // namespace Platform::Sdl2
