/*
 * Draws a frame with OpenGL: a 3D scene of meshes, sky, shadows and glows, then a 2D interface of
 * shapes and text over it. BeginFrame resets the state and, with a scene scale below 1, sends the
 * scene to a smaller offscreen target. The first interface call enters BeginUi, which copies that
 * target to the window and switches to flat, blended drawing; EndFrame does the copy if no
 * interface was drawn. Meshes, shadows and glows use the camera last set. Initialize must come
 * first, and the calls that touch GL need its context current.
 */
#include "backends/sdl2/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "platform/diagnostics/Log.h"

namespace Platform::Sdl2 {

namespace {

// Desktop GL 3.3 core; the bodies keep to the GLES 3.0 subset (a phone build
// swaps this line for "#version 300 es").
constexpr const char* kVersion = "#version 330 core\n";

// Lit per vertex: on software GL the pixels are the frame's dearest work,
// and the meshes are fine enough for the light to read the same.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uColor;
uniform vec3 uTowardLight;
uniform vec3 uLight;
uniform vec3 uAmbientTop;
uniform vec3 uAmbientBottom;
uniform vec3 uCamera;
uniform vec3 uAhead;
uniform vec2 uFogRange;
uniform float uTwoSided;
out vec3 vLit;
out float vFog;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  vec3 toCamera = normalize(uCamera - world.xyz);
  // A flat piece seen from behind is lit on the side that shows.
  if (uTwoSided > 0.5 && dot(n, toCamera) < 0.0) n = -n;
  float diffuse = max(dot(n, uTowardLight), 0.0);
  vec3 ambient = mix(uAmbientBottom, uAmbientTop, n.y * 0.5 + 0.5);
  float s = max(dot(n, normalize(uTowardLight + toCamera)), 0.0);
  float s2 = s * s;
  float s8 = s2 * s2 * s2 * s2;
  float specular = s8 * s8 * s8 * 0.25;
  float edge = 1.0 - max(dot(n, toCamera), 0.0);
  float rim = edge * edge * edge * 0.15;
  vLit = uColor.rgb * (ambient + uLight * diffuse) + vec3(specular + rim);
  // By depth along the view, which interpolates exactly across a long plane.
  vFog = (dot(world.xyz - uCamera, uAhead) - uFogRange.x) / (uFogRange.y - uFogRange.x);
  gl_Position = uViewProjection * world;
}
)";

// Fog is mixed in before the dim, so a dimmed scene dims its fog too. The fog amount is clamped
// here and not at the vertices, because clamped corner values would bend the ramp across a long
// triangle. With a range of 10 to 30, a depth of 20 is half fog.
constexpr const char* kMeshFragment = R"(
precision mediump float;
in vec3 vLit;
in float vFog;
uniform vec4 uColor;
uniform vec3 uFog;
uniform vec4 uDim;
out vec4 fragColor;
void main() {
  fragColor = vec4(mix(vLit, uFog, clamp(vFog, 0.0, 1.0)) * uDim.w + uDim.rgb, uColor.a);
}
)";

// A band across the view from the height uFrom (-1..1) to the top.
constexpr const char* kSkyVertex = R"(
const vec2 corners[6] = vec2[6](vec2(-1.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(-1.0, 0.0), vec2(1.0, 1.0),
                                vec2(-1.0, 1.0));
uniform float uFrom;
out float vHeight;
void main() {
  vec2 corner = corners[gl_VertexID];
  float y = mix(uFrom, 1.0, corner.y);
  vHeight = y * 0.5 + 0.5;
  gl_Position = vec4(corner.x, y, 1.0, 1.0);
}
)";

// Up to the height uStart, counted 0 at the bottom of the view and 1 at the top, the sky is the
// plain bottom colour; above it the colour eases into the top one.
constexpr const char* kSkyFragment = R"(
precision mediump float;
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec4 uDim;
uniform float uStart;
out vec4 fragColor;
void main() {
  float t = smoothstep(uStart, 1.0, vHeight);
  fragColor = vec4(mix(uBottom, uTop, t) * uDim.w + uDim.rgb, 1.0);
}
)";

// A unit quad (-0.5..0.5) for shadows, billboards and UI shapes.
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProjection;
uniform vec3 uCentre;
uniform float uRadius;
out vec2 vLocal;
void main() {
  vLocal = aCorner * 2.0;
  vec3 world = uCentre + vec3(aCorner.x, 0.0, aCorner.y) * 2.0 * uRadius;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// vLocal has length 1 at the shadow's radius. The shade is an even 0.45 out to 0.35 of the radius
// and fades to nothing at the radius, so the corners of the quad stay invisible.
constexpr const char* kShadowFragment = R"(
precision mediump float;
in vec2 vLocal;
uniform vec4 uDim;
out vec4 fragColor;
void main() {
  float d = length(vLocal);
  fragColor = vec4(vec3(0.05, 0.03, 0.08) * uDim.w + uDim.rgb, (1.0 - smoothstep(0.35, 1.0, d)) * 0.45);
}
)";

// The quad is spanned by the camera's right and up vectors, so it faces the view however the
// camera turns. Corners lie at half a unit, which makes uSize the full width and not the radius.
constexpr const char* kBillboardVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProjection;
uniform vec3 uCentre;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uSize;
out vec2 vLocal;
void main() {
  vLocal = aCorner * 2.0;
  vec3 world = uCentre + (uRight * aCorner.x + uUp * aCorner.y) * uSize;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The numbers must agree with BillboardShape, whose value DrawBillboard passes on as it is. 1 is a
// cross whose arms thin outwards, 2 a ring at three quarters of the radius, 3 a disc set below the
// middle and flattened above; other values give a soft dot.
constexpr const char* kBillboardFragment = R"(
precision mediump float;
in vec2 vLocal;
uniform vec4 uColor;
uniform int uShape;
out vec4 fragColor;
void main() {
  float d = length(vLocal);
  float a;
  if (uShape == 1) {
    vec2 q = abs(vLocal);
    a = 1.0 - smoothstep(0.0, 0.12, min(q.x, q.y) * (0.4 + d) - 0.02);
    a *= 1.0 - smoothstep(0.7, 1.0, d);
  } else if (uShape == 2) {
    a = 1.0 - smoothstep(0.0, 0.15, abs(d - 0.75));
  } else if (uShape == 3) {
    vec2 q = vec2(vLocal.x, vLocal.y + 0.3);
    a = 1.0 - smoothstep(0.55, 0.7, length(q) + max(q.y, 0.0) * 0.6);
  } else {
    a = 1.0 - smoothstep(0.4, 1.0, d);
  }
  fragColor = vec4(uColor.rgb, uColor.a * a);
}
)";

// Only the sign of aCorner counts: it picks an edge of uArea. The shape, flat and gradient
// programs share this code, so neighbouring areas drawn by different programs still land on the
// same edge.
constexpr const char* kShapeVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uProjection;
uniform vec4 uArea;  // lower left and upper right corners
out vec2 vPoint;
void main() {
  // Corners taken as given: areas that share an edge meet without a seam.
  vPoint = vec2(aCorner.x < 0.0 ? uArea.x : uArea.z, aCorner.y < 0.0 ? uArea.y : uArea.w);
  gl_Position = uProjection * vec4(vPoint, 0.0, 1.0);
}
)";

// Signed distance to a rounded rectangle or ellipse, in logical pixels;
// one drawable pixel of smoothing keeps edges clean at any scale.
constexpr const char* kShapeFragment = R"(
precision mediump float;
in vec2 vPoint;
uniform vec4 uRect;
uniform float uRadius;
uniform int uCircle;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec4 uOutline;
uniform float uOutlineWidth;
uniform float uShadow;
uniform float uPixel;
out vec4 fragColor;
float Distance(vec2 p) {
  vec2 halfSize = max(uRect.zw * 0.5, vec2(0.5));
  vec2 centred = p - (uRect.xy + uRect.zw * 0.5);
  if (uCircle == 1) {
    float m = min(halfSize.x, halfSize.y);
    return (length(centred / halfSize) - 1.0) * m;
  }
  float r = min(uRadius, min(halfSize.x, halfSize.y));
  vec2 q = abs(centred) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  float d = Distance(vPoint);
  float t = clamp((vPoint.y - uRect.y) / max(uRect.w, 1.0), 0.0, 1.0);
  vec4 fill = mix(uBottom, uTop, t);
  if (uOutlineWidth > 0.0) {
    float band = smoothstep(-uOutlineWidth - uPixel, -uOutlineWidth, d);
    fill = mix(fill, uOutline, band * uOutline.a);
  }
  float coverage = clamp(0.5 - d / uPixel, 0.0, 1.0);
  vec4 color = vec4(fill.rgb, fill.a * coverage);
  if (uShadow > 0.0) {
    float s = Distance(vPoint + vec2(0.0, 5.0));
    float shade = (1.0 - smoothstep(-6.0, 8.0, s)) * 0.28 * uShadow * fill.a;
    float a = color.a + shade * (1.0 - color.a);
    color = vec4(a > 0.0 ? color.rgb * color.a / a : color.rgb, a);
  }
  fragColor = color;
}
)";

// A plain rectangle needs no distances: the cheap path for panels and
// screen-wide dimming, which cover the most pixels.
constexpr const char* kFlatFragment = R"(
precision mediump float;
uniform vec4 uTop;
out vec4 fragColor;
void main() {
  fragColor = uTop;
}
)";

// The inside of a rounded shape, away from its edge, outline and shadow:
// only the gradient.
constexpr const char* kGradientFragment = R"(
precision mediump float;
in vec2 vPoint;
uniform vec4 uRect;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
  float t = clamp((vPoint.y - uRect.y) / max(uRect.w, 1.0), 0.0, 1.0);
  fragColor = mix(uBottom, uTop, t);
}
)";

// Takes four floats per vertex, the place in logical pixels and then the atlas position;
// Initialize's attribute set-up and the quads built in DrawGlyphs follow the same layout.
constexpr const char* kTextVertex = R"(
layout(location = 0) in vec2 aPoint;
layout(location = 1) in vec2 aUv;
uniform mat4 uProjection;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uProjection * vec4(aPoint, 0.0, 1.0);
}
)";

// The atlas has a single channel, so red is the glyph's coverage and only scales the alpha.
constexpr const char* kTextFragment = R"(
precision mediump float;
in vec2 vUv;
uniform sampler2D uAtlas;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(uColor.rgb, uColor.a * texture(uAtlas, vUv).r);
}
)";

// Returns the shader's name, or 0 with the compiler's log in error. A failed shader is deleted
// here, so the caller has nothing to clean up.
unsigned Compile(GLenum kind, const char* body, std::string& error) {
  unsigned shader = glCreateShader(kind);
  // The version line goes in as a separate first string, since GLSL allows nothing but blanks and
  // comments before it.
  const char* parts[] = {kVersion, body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  int ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != 0) return shader;
  std::array<char, 2048> log{};
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string("shader: ") + log.data();
  glDeleteShader(shader);
  return 0;
}

void Uniform(int location, const Color& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }
void Uniform3(int location, const Color& c) { glUniform3f(location, c.r, c.g, c.b); }
void Uniform(int location, const Vec3& v) { glUniform3f(location, v.x, v.y, v.z); }
// GL_FALSE means no transposing, so the matrix has to be stored column by column.
void Uniform(int location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data()); }
// Packs the dim as the shaders read it: rgb is added and w is the share of the colour kept, as in
// colour * w + rgb.
void UniformDim(int location, const Dim& dim) { glUniform4f(location, dim.add.r, dim.add.g, dim.add.b, dim.keep); }

// The inverse transpose of the matrix's upper 3x3, for normals under
// non-uniform scale.
std::array<float, 9> NormalMatrix(const Mat4& m) {
  float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
  float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
  float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // A matrix squashed flat has no inverse; the identity stands in for it and avoids a division by
  // zero. The zero-scale matrix in WarmUpKind comes through here.
  if (std::abs(det) < 1e-12f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The rows of the inverse are listed one after another and GL reads them as columns, which does
  // the transposing. A scale of (2, 1, 1) has determinant 2 and gives a diagonal of 0.5, 1, 1:
  // normals shrink along the stretched axis.
  float s = 1.0f / det;
  // Column-major inverse transpose = cofactor matrix / det.
  return {(e * i - f * h) * s, -(b * i - c * h) * s, (b * f - c * e) * s,
          -(d * i - f * g) * s, (a * i - c * g) * s, -(a * f - c * d) * s,
          (d * h - e * g) * s, -(a * h - b * g) * s, (a * e - b * d) * s};
}

}  // namespace

// The light turns with the camera about the vertical: whichever way the
// camera looks (the end camera faces the heroine and the judge), what it
// sees is lit from over its shoulder, never from behind the subject.
Vec3 GlRenderer::TowardLightFor(const Vec3& ahead, const Vec3& towardLight) {
  float length = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
  // A camera looking straight up or down has no heading to turn by, so the light stays as given.
  if (length < 1e-4f) return towardLight;
  // These are the cosine and sine of the heading. Looking along +z they are 1 and 0, and the light
  // is unchanged. Looking along +x they are 0 and 1, so a light toward (0, y, -1) becomes (-1, y,
  // 0), again behind the camera.
  float cosine = ahead.z / length, sine = ahead.x / length;
  return {towardLight.x * cosine + towardLight.z * sine, towardLight.y, -towardLight.x * sine + towardLight.z * cosine};
}

int GlRenderer::Program::operator[](const char* name) const {
  for (const auto& [each, location] : uniforms) {
    if (each == name) return location;
  }
  // GL ignores a uniform set at location -1, so a name that is not found has no effect and raises
  // no error.
  return -1;
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() { Release(); }

void GlRenderer::Release() {
  // The sky program is the one Initialize builds itself, so its id tells whether there is anything
  // to free. It is zeroed below, which makes a second call, such as the destructor's after an
  // explicit one, do nothing.
  if (skyProgram.id == 0) return;
  // Programs that were never built have id 0, which glDeleteProgram ignores.
  for (Program* program : {&meshProgram, &skyProgram, &shadowProgram, &billboardProgram, &shapeProgram,
                           &flatProgram, &gradientProgram, &textProgram}) {
    glDeleteProgram(program->id);
    program->id = 0;
  }
  for (GpuMesh& mesh : meshes) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ibo);
  }
  glDeleteVertexArrays(1, &quadVao);
  glDeleteBuffers(1, &quadVbo);
  glDeleteVertexArrays(1, &textVao);
  glDeleteBuffers(1, &textVbo);
  glDeleteTextures(1, &atlasTexture);
  ReleaseScene();
}

// At 1 the scene is drawn straight to the window; anything less goes through the offscreen target.
// The new scale takes effect at the next BeginFrame.
void GlRenderer::SetSceneScale(float scale) { sceneScale = std::clamp(scale, 0.25f, 1.0f); }

void GlRenderer::ReleaseScene() {
  if (sceneFramebuffer == 0) return;
  glDeleteFramebuffers(1, &sceneFramebuffer);
  glDeleteRenderbuffers(1, &sceneColor);
  glDeleteRenderbuffers(1, &sceneDepth);
  // Zeroed names mark the target as gone, and the zeroed size makes BeginScene build a new one.
  sceneFramebuffer = sceneColor = sceneDepth = 0;
  sceneWidth = sceneHeight = 0;
}

void GlRenderer::BeginScene() {
  // A viewport of 720 by 1280 at scale 0.5 gives a target of 360 by 640. The lower limit of 1
  // keeps a tiny window from asking for an empty target.
  int width = std::max(1, static_cast<int>(viewport.width * sceneScale));
  int height = std::max(1, static_cast<int>(viewport.height * sceneScale));
  // The storage is made again only when the size changes, so a steady window reuses it from frame
  // to frame.
  if (width != sceneWidth || height != sceneHeight) {
    ReleaseScene();
    glGenFramebuffers(1, &sceneFramebuffer);
    glGenRenderbuffers(1, &sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    sceneWidth = width;
    sceneHeight = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
  // The scissor rectangle is in window coordinates and would cut off part of the smaller target,
  // in this clear and in the draws after it.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, sceneWidth, sceneHeight);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  sceneOpen = true;
}

// Scales the scene up into the viewport (with the shake), then draws on
// the window itself again.
void GlRenderer::PresentScene() {
  // Both BeginUi and EndFrame call this; the flag lets the first of them do the copy and turns
  // later calls into no-ops.
  if (!sceneOpen) return;
  sceneOpen = false;
  float scale = PixelScale();
  // The scene is drawn without the shake when it goes offscreen; moving the copy's destination
  // applies it here instead.
  int x = static_cast<int>(viewport.x + shake.x * scale);
  int y = static_cast<int>(viewport.y + shake.y * scale);
  // Twice the size exactly, each pixel doubled: a filtered blit on software
  // GL costs about what the fewer pixels saved.
  bool doubled = 2 * sceneWidth == static_cast<int>(viewport.width) && 2 * sceneHeight == static_cast<int>(viewport.height);
  GLenum filter = doubled ? GL_NEAREST : GL_LINEAR;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A blit obeys the scissor, so a shaken picture is cut at the viewport and does not spill over
  // the letterbox bars.
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<int>(viewport.x), static_cast<int>(viewport.y), static_cast<int>(viewport.width),
            static_cast<int>(viewport.height));
  glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, x, y, x + static_cast<int>(viewport.width),
                    y + static_cast<int>(viewport.height), GL_COLOR_BUFFER_BIT, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The GL viewport still has the offscreen target's size and must go back to the window's.
  SetFullViewport();
}

void GlRenderer::EndFrame() { PresentScene(); }

// On failure error holds the reason. A failed link leaves program.id set, so the caller has to
// delete the program, as Ready does.
bool GlRenderer::Build(Program& program, const char* vertex, const char* fragment, std::vector<const char*> names,
                       std::string& error) {
  unsigned vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (vs == 0) return false;
  unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (fs == 0) {
    // The vertex shader compiled but has no program to belong to yet, so it is freed here.
    glDeleteShader(vs);
    return false;
  }
  program.id = glCreateProgram();
  glAttachShader(program.id, vs);
  glAttachShader(program.id, fs);
  glLinkProgram(program.id);
  // An attached shader is only marked for deletion and goes away with its program, so this holds
  // whether or not the link worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    std::array<char, 2048> log{};
    glGetProgramInfoLog(program.id, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader link: ") + log.data();
    return false;
  }
  // A uniform that the linker dropped as unused gets location -1, which later calls ignore.
  for (const char* name : names) program.uniforms.emplace_back(name, glGetUniformLocation(program.id, name));
  return true;
}

// Built on first use: the loading screen needs only the sky's, and its
// frames have time to build the others (see WarmUp) that opening the
// window then does not spend.
bool GlRenderer::Ready(Program& program) {
  if (program.id != 0) return true;
  // A failure is remembered, so a broken shader is logged once and not tried again at each draw;
  // the draws that need it are skipped.
  if (program.failed) return false;
  std::string error;
  if (!Build(program, program.vertex, program.fragment, program.names, error)) {
    program.failed = true;
    if (program.id != 0) glDeleteProgram(program.id);
    program.id = 0;
    Log::Error("window: " + error);
    return false;
  }
  if (&program == &meshProgram) {
    // Filled by position: the order here must match the fields of MeshUniforms. The locations are
    // kept because DrawMesh runs often and would otherwise search by name each time.
    meshUniforms = {meshProgram["uModel"],       meshProgram["uViewProjection"], meshProgram["uNormalMatrix"],
                    meshProgram["uColor"],       meshProgram["uTowardLight"],    meshProgram["uLight"],
                    meshProgram["uAmbientTop"],  meshProgram["uAmbientBottom"],  meshProgram["uCamera"],
                    meshProgram["uAhead"],       meshProgram["uFog"],            meshProgram["uFogRange"],
                    meshProgram["uTwoSided"],    meshProgram["uDim"]};
    // Neither 0 nor 1, so the first DrawMesh is sure to send the value to the new program.
    meshTwoSided = -1;
    meshConstantsSet = false;
  }
  return true;
}

bool GlRenderer::Initialize(std::string& error) {
  // Only notes the sources and uniform names; Ready compiles them later. A uniform missing from
  // its list is looked up as -1, and setting it does nothing.
  auto declare = [](Program& program, const char* vertex, const char* fragment, std::vector<const char*> names) {
    program.vertex = vertex;
    program.fragment = fragment;
    program.names = std::move(names);
  };
  declare(meshProgram, kMeshVertex, kMeshFragment,
          {"uModel", "uViewProjection", "uNormalMatrix", "uColor", "uTowardLight", "uLight", "uAmbientTop",
           "uAmbientBottom", "uCamera", "uAhead", "uFog", "uFogRange", "uTwoSided", "uDim"});
  declare(skyProgram, kSkyVertex, kSkyFragment, {"uTop", "uBottom", "uDim", "uFrom", "uStart"});
  declare(shadowProgram, kShadowVertex, kShadowFragment, {"uViewProjection", "uCentre", "uRadius", "uDim"});
  declare(billboardProgram, kBillboardVertex, kBillboardFragment,
          {"uViewProjection", "uCentre", "uRight", "uUp", "uSize", "uColor", "uShape"});
  declare(shapeProgram, kShapeVertex, kShapeFragment,
          {"uProjection", "uArea", "uRect", "uRadius", "uCircle", "uTop", "uBottom", "uOutline", "uOutlineWidth",
           "uShadow", "uPixel"});
  declare(flatProgram, kShapeVertex, kFlatFragment, {"uProjection", "uArea", "uTop"});
  declare(gradientProgram, kShapeVertex, kGradientFragment, {"uProjection", "uArea", "uRect", "uTop", "uBottom"});
  declare(textProgram, kTextVertex, kTextFragment, {"uProjection", "uAtlas", "uColor"});
  // One built now: the context can build this game's shaders, or opening fails here and says why.
  if (!Build(skyProgram, skyProgram.vertex, skyProgram.fragment, skyProgram.names, error)) return false;
  UploadMeshes();

  // Two triangles with corners half a unit from the centre, so a quad scaled by a size comes out
  // that size across.
  const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &quadVao);
  glGenBuffers(1, &quadVbo);
  glBindVertexArray(quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The vertex array remembers this buffer and layout, so a draw needs to bind only quadVao.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  glGenVertexArrays(1, &textVao);
  glGenBuffers(1, &textVbo);
  glBindVertexArray(textVao);
  glBindBuffer(GL_ARRAY_BUFFER, textVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  // A vertex is 16 bytes: the place at byte 0 and the atlas position at byte 8.
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);

  glGenTextures(1, &atlasTexture);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  // The atlas has one byte per pixel; GL's default assumes rows padded to four bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.Pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The whole atlas has just been sent, so UploadAtlas has nothing to do until a new glyph is
  // added.
  atlas.MarkUploaded();
  // The comma expression sets the message and yields false, so an error from any set-up call above
  // fails the opening.
  return glGetError() == GL_NO_ERROR || (error = "GL error during set-up", false);
}

void GlRenderer::UploadMeshes() {
  constexpr std::array<Primitive, 8> all = {Primitive::Box,   Primitive::Sphere, Primitive::Capsule,
                                            Primitive::Cylinder, Primitive::Plane, Primitive::RoundedBox,
                                            Primitive::Cone,  Primitive::Quad};
  // DrawMesh finds a mesh by the enum's value, so these primitives must have the values 0 to 7. A
  // new one has to be added to the list, or its index has no mesh.
  meshes.resize(all.size());
  for (Primitive primitive : all) {
    MeshData data = ProceduralMesh::Make(primitive);
    GpuMesh& mesh = meshes[static_cast<std::size_t>(primitive)];
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ibo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // Bound while the vertex array is, which records the index buffer in it; DrawMesh relies on
    // that.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    // The normal starts right after the position, at an offset of one Vec3.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(sizeof(Vec3)));
    mesh.indexCount = static_cast<int>(data.indices.size());
  }
  glBindVertexArray(0);
}

// Clears the window, letterbox bars included, chooses where the scene goes and sets the state that
// the 3D draws expect. The area is in drawable pixels, while the logical size and the shake are in
// the game's own units.
void GlRenderer::BeginFrame(int drawableWidth, int drawableHeightValue, const Rect& area, const Vec2& logicalSize,
                            const Vec2& shakeOffset) {
  viewport = area;
  logical = logicalSize;
  shake = shakeOffset;
  drawableHeight = drawableHeightValue;
  inUi = false;
  // Makes the first mesh of the frame send the camera, light and dim again.
  meshConstantsSet = false;
  dim = {};
  triangles = 0;
  drawCalls = 0;
  // The scissor left from the last frame covers only the viewport or a clip; the bars need
  // clearing too.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawableWidth, drawableHeightValue);
  // The user interface left depth writes off: a clear obeys the mask.
  glDepthMask(GL_TRUE);
  glClearColor(0.06f, 0.05f, 0.08f, 1);  // the letterbox bars
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  sceneOpen = false;
  if (sceneScale < 1) {
    BeginScene();
  } else {
    // Without an offscreen target the shake is applied by moving the viewport itself.
    SetFullViewport();
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Clockwise is the front here, the opposite of GL's default. A mesh wound the other way would
  // lose its outside to culling.
  glFrontFace(GL_CW);
}

void GlRenderer::SetFullViewport() {
  float scale = PixelScale();
  // The shake moves the viewport but not the scissor, so the picture slides within a frame that
  // stands still.
  glViewport(static_cast<int>(viewport.x + shake.x * scale), static_cast<int>(viewport.y + shake.y * scale),
             static_cast<int>(viewport.width), static_cast<int>(viewport.height));
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<int>(viewport.x), static_cast<int>(viewport.y), static_cast<int>(viewport.width),
            static_cast<int>(viewport.height));
}

// Drawable pixels per logical unit, taken from the width alone: 1080 pixels across for 720 units
// gives 1.5. Without a logical size it is 1, which avoids dividing by zero.
float GlRenderer::PixelScale() const { return logical.x > 0 ? viewport.width / logical.x : 1; }

// A band from -1 fills the whole view; the lowest quarter of it is the plain bottom colour.
void GlRenderer::DrawSky(const Color& top, const Color& bottom) { DrawSkyBand(top, bottom, -1, 0.25f); }

float GlRenderer::HorizonOnScreen(const Vec3& ahead, const Vec3& right, const Vec3& up, float tanHalfFov,
                                  float aspect) {
  // The ray through screen point (x, y) is ahead + x*tanAcross*right +
  // y*tanUp*up; it is level where its height is 0, lowest at one edge.
  float tanUp = tanHalfFov, tanAcross = tanHalfFov * aspect;
  // When the view is nearly straight up or down, or upside down, the formula would divide by about
  // zero or change sign. -1 makes the sky cover the whole view.
  if (up.y < 0.05f || tanUp <= 0) return -1;
  // Heights run from -1 at the bottom to 1 at the top. A level camera gives 0, the middle. Looking
  // 30 degrees down with half the field of view at 30 degrees gives 0.5 / (0.577 * 0.866), about
  // 1: the horizon is at the top edge. A tilted camera lowers the result to the lower end of the
  // slanted horizon.
  float lowest = -(ahead.y + tanAcross * std::abs(right.y)) / (tanUp * up.y);
  return std::clamp(lowest, -1.0f, 1.0f);
}

void GlRenderer::ClearToHorizon(const Color& bottom) {
  // The scissor is the viewport (or none on the scene's own target): a
  // clear of the whole target stays the cheap kind.
  Color c = dim.Apply(bottom);
  glClearColor(c.r, c.g, c.b, 1);
  // This overwrites the colour over the whole area, so it has to come before anything is drawn.
  // Pass DrawSkyAboveHorizon the same bottom colour, or a seam shows at the band's edge.
  glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::DrawSkyAboveHorizon(const Color& top, const Color& bottom) {
  float aspect = viewport.height > 0 ? viewport.width / viewport.height : 1;
  float horizon = HorizonOnScreen(cameraAhead, cameraRight, cameraUp, tanHalfFov, aspect);
  // A pixel row's worth below: the band's edge stays hidden in the clear.
  float pixel = viewport.height > 0 ? 2.0f / (viewport.height * sceneScale) : 0;
  // One pixel row is 2 / height of the -1 to 1 range. A height of 1280 at scale 0.5 has 640 rows,
  // so the band starts 0.003125 lower.
  float from = std::max(-1.0f, horizon - pixel);
  if (from >= 1) return;
  // The last argument turns the horizon from the -1 to 1 range into the shader's 0 to 1, so the
  // gradient starts at the true horizon and not at the slightly lower edge of the band.
  DrawSkyBand(top, bottom, from, horizon * 0.5f + 0.5f);
}

void GlRenderer::DrawSkyBand(const Color& top, const Color& bottom, float from, float start) {
  if (!Ready(skyProgram)) return;
  // At the far plane: only where nothing was drawn.
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  // The sky's depth equals the cleared depth of 1, so it passes only with less-or-equal.
  glDepthFunc(GL_LEQUAL);
  // The band's corners run anticlockwise, which counts as a back face here and would be culled.
  glDisable(GL_CULL_FACE);
  glUseProgram(skyProgram.id);
  Uniform3(skyProgram["uTop"], top);
  Uniform3(skyProgram["uBottom"], bottom);
  UniformDim(skyProgram["uDim"], dim);
  glUniform1f(skyProgram["uFrom"], from);
  glUniform1f(skyProgram["uStart"], start);
  glBindVertexArray(quadVao);  // any VAO: the corners come from gl_VertexID
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++drawCalls;
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

void GlRenderer::SetCamera(const Vec3& position, const Quat& rotation, float fovDegrees, float nearPlane,
                           float farPlane) {
  float aspect = viewport.height > 0 ? viewport.width / viewport.height : 1;
  // The view is applied first and the projection second, reading from the right. The aspect comes
  // from the viewport, so BeginFrame must have run for the present window size.
  viewProjection = Mat4::Perspective(fovDegrees, aspect, nearPlane, farPlane) * Mat4::View(position, rotation);
  cameraPosition = position;
  cameraRight = rotation.Rotate({1, 0, 0});
  cameraAhead = rotation.Rotate({0, 0, 1});
  cameraUp = rotation.Rotate({0, 1, 0});
  // Degrees times pi / 360 is half the angle in radians: 60 degrees gives tan 30, about 0.577.
  // HorizonOnScreen uses it as the vertical reach of the view.
  tanHalfFov = std::tan(fovDegrees * 3.14159265f / 360.0f);
  // The meshes drawn from here on need the new matrices; without this they would keep the previous
  // camera.
  meshConstantsSet = false;
}

// Sends what is the same for a run of meshes, so DrawMesh sends only the matrices and the colour.
// The mesh program must be in use. Whatever changes the lighting or the dim has to clear
// meshConstantsSet, or the meshes keep the old values.
void GlRenderer::SetMeshConstants() {
  const MeshUniforms& u = meshUniforms;
  Uniform(u.viewProjection, viewProjection);
  Uniform(u.towardLight, TowardLightFor(cameraAhead, lighting.towardLight));
  Uniform3(u.light, lighting.light);
  Uniform3(u.ambientTop, lighting.ambientTop);
  Uniform3(u.ambientBottom, lighting.ambientBottom);
  Uniform(u.camera, cameraPosition);
  Uniform(u.ahead, cameraAhead);
  Uniform3(u.fog, lighting.fog);
  glUniform2f(u.fogRange, lighting.fogStart, lighting.fogEnd);
  UniformDim(u.dim, dim);
  meshConstantsSet = true;
}

void GlRenderer::DrawMesh(Primitive primitive, const Mat4& world, const Color& color) {
  if (!Ready(meshProgram)) return;
  const GpuMesh& mesh = meshes[static_cast<std::size_t>(primitive)];
  glUseProgram(meshProgram.id);
  if (!meshConstantsSet) SetMeshConstants();
  Uniform(meshUniforms.model, world);
  std::array<float, 9> normal = NormalMatrix(world);
  glUniformMatrix3fv(meshUniforms.normalMatrix, 1, GL_FALSE, normal.data());
  Uniform(meshUniforms.color, color);
  // A see-through mesh is tested against depth but does not write it, so it cannot hide what is
  // drawn behind it later. Draw solid meshes first, then the see-through ones from back to front.
  bool translucent = color.a < 0.999f;
  if (translucent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  }
  // Flat pieces (planes, quads) are seen from both sides.
  bool twoSided = primitive == Primitive::Plane || primitive == Primitive::Quad;
  // A program keeps its uniform values between draws, so this is sent only when it differs from
  // the last mesh's.
  if (float value = twoSided ? 1.0f : 0.0f; value != meshTwoSided) {
    glUniform1f(meshUniforms.twoSided, value);
    meshTwoSided = value;
  }
  if (twoSided) glDisable(GL_CULL_FACE);
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  // Culling and, below, blending and depth writes are put back, because the next solid mesh counts
  // on BeginFrame's state.
  if (twoSided) glEnable(GL_CULL_FACE);
  if (translucent) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  triangles += static_cast<std::size_t>(mesh.indexCount / 3);
  ++drawCalls;
}

void GlRenderer::DrawBlobShadow(const Vec3& ground, float radius) {
  if (!Ready(shadowProgram)) return;
  glUseProgram(shadowProgram.id);
  Uniform(shadowProgram["uViewProjection"], viewProjection);
  // Lifted by 0.02 so the shadow does not flicker against ground at the same height.
  Uniform(shadowProgram["uCentre"], ground + Vec3{0, 0.02f, 0});
  glUniform1f(shadowProgram["uRadius"], radius);
  UniformDim(shadowProgram["uDim"], dim);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Without depth writes, overlapping shadows blend and do not cut each other out.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(quadVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  triangles += 2;
  ++drawCalls;
}

void GlRenderer::DrawBillboard(const Vec3& centre, float size, const Color& color, BillboardShape shape) {
  if (!Ready(billboardProgram)) return;
  glUseProgram(billboardProgram.id);
  Uniform(billboardProgram["uViewProjection"], viewProjection);
  Uniform(billboardProgram["uCentre"], centre);
  Uniform(billboardProgram["uRight"], cameraRight);
  Uniform(billboardProgram["uUp"], cameraUp);
  glUniform1f(billboardProgram["uSize"], size);
  // Glows add up: the dim only scales them.
  Uniform(billboardProgram["uColor"], Color{color.r * dim.keep, color.g * dim.keep, color.b * dim.keep, color.a});
  glUniform1i(billboardProgram["uShape"], static_cast<int>(shape));
  glEnable(GL_BLEND);
  // Adding makes the order among glows unimportant. They still read depth, so nearer solid things
  // hide them.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // glows add up
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(quadVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  triangles += 2;
  ++drawCalls;
}

void GlRenderer::BeginUi() {
  // The interface calls come through here, and only the first in a frame does the work. Scene
  // draws belong before it, since depth testing is off from here until the next BeginFrame.
  if (inUi) return;
  inUi = true;
  // The scene must reach the window before the interface, which is drawn over it at the window's
  // full resolution.
  PresentScene();
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has a factor of its own so that the window stays opaque: 0.5 drawn over 1 gives 0.5 +
  // 0.5 = 1, where the colour's factor would leave 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Each tried, so one that cannot be built is said and the others still draw.
  bool shapes = Ready(shapeProgram), flats = Ready(flatProgram), gradients = Ready(gradientProgram),
       texts = Ready(textProgram);
  uiReady = shapes && flats && gradients && texts;
  // inUi stays set, so the tries are not repeated in this frame; the draws test uiReady and leave.
  if (!uiReady) return;
  Mat4 projection = Mat4::Ortho(logical.x, logical.y);
  glUseProgram(shapeProgram.id);
  Uniform(shapeProgram["uProjection"], projection);
  // One drawable pixel in logical units: at a scale of 2 it is 0.5. The lower limit keeps an empty
  // viewport from dividing by zero.
  glUniform1f(shapeProgram["uPixel"], 1.0f / std::max(PixelScale(), 0.01f));
  glUseProgram(flatProgram.id);
  Uniform(flatProgram["uProjection"], projection);
  glUseProgram(gradientProgram.id);
  Uniform(gradientProgram["uProjection"], projection);
  glUseProgram(textProgram.id);
  Uniform(textProgram["uProjection"], projection);
  glUniform1i(textProgram["uAtlas"], 0);
}

void GlRenderer::SetClip(const Rect& clip) {
  // Done first because entering the interface may present the scene, which sets the scissor and
  // would undo the clip.
  BeginUi();
  float scale = PixelScale();
  // An empty rectangle lifts the clip; it does not hide everything.
  if (clip.width <= 0 || clip.height <= 0) {
    glScissor(static_cast<int>(viewport.x), static_cast<int>(viewport.y), static_cast<int>(viewport.width),
              static_cast<int>(viewport.height));
    return;
  }
  // The clip moves with the shake, like what is drawn inside it. The added 1 makes up for the
  // fraction cut off: a width of 10.6 pixels becomes 11 and not 10.
  glScissor(static_cast<int>(viewport.x + (clip.x + shake.x) * scale),
            static_cast<int>(viewport.y + (clip.y + shake.y) * scale), static_cast<int>(clip.width * scale + 1),
            static_cast<int>(clip.height * scale + 1));
}

void GlRenderer::DrawShape(const Rect& rect, const SpriteShape& shape, const Color& tint) {
  if (rect.width <= 0 || rect.height <= 0) return;
  BeginUi();
  if (!uiReady) return;
  // The tint multiplies the shape's own colour, alpha included, and the dim goes on last.
  auto tinted = [&](const Color& c) { return dim.Apply({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}); };
  bool plain = shape.kind == ShapeKind::RoundedRect && shape.radius <= 0 && shape.outlineWidth <= 0 && !shape.shadow &&
               shape.top == shape.bottom;
  if (plain) {
    glUseProgram(flatProgram.id);
    glUniform4f(flatProgram["uArea"], rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    Uniform(flatProgram["uTop"], tinted(shape.top));
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    triangles += 2;
    ++drawCalls;
    return;
  }
  // The shader draws the shadow 5 units lower and fades it out 8 units past the edge, hence the
  // wider margin. Without a shadow the margin only has to hold the smoothed edge.
  float pad = shape.shadow ? 12.0f : 2.0f;
  const Rect area{rect.x - pad, rect.y - pad, rect.width + 2 * pad, rect.height + 2 * pad};
  Color top = tinted(shape.top), bottom = tinted(shape.bottom);
  // Away from the edge a shape is its gradient (a see-through one also shows
  // its shadow there): only the band along the edge needs the distances.
  Rect inside;
  // With a shadow, both ends of the gradient must be opaque, because the cheap gradient program
  // draws no shadow that could show through.
  bool split = shape.kind == ShapeKind::RoundedRect && (!shape.shadow || (top.a >= 0.999f && bottom.a >= 0.999f));
  if (split) {
    float pixel = 1.0f / std::max(PixelScale(), 0.01f);
    // The inside must keep clear of the rounded corners and of the outline with its smoothing. A
    // 200 by 100 shape of radius 20, without an outline at scale 1, is inset by 21, which leaves
    // 158 by 58.
    float inset = std::max(shape.radius, shape.outlineWidth + pixel) + 1;
    float x0 = std::ceil(rect.x + inset), y0 = std::ceil(rect.y + inset);
    float x1 = std::floor(rect.x + rect.width - inset), y1 = std::floor(rect.y + rect.height - inset);
    inside = {x0, y0, x1 - x0, y1 - y0};
    // A small inside is not worth the four extra draws. This also turns down a negative size: the
    // same shape only 40 high would leave 19 - 21 = -2.
    split = inside.width >= 16 && inside.height >= 16;
  }
  if (split) {
    glUseProgram(gradientProgram.id);
    glUniform4f(gradientProgram["uArea"], inside.x, inside.y, inside.x + inside.width, inside.y + inside.height);
    // uRect is the whole shape and not the inside, so the gradient runs on without a step into the
    // frame around it.
    glUniform4f(gradientProgram["uRect"], rect.x, rect.y, rect.width, rect.height);
    Uniform(gradientProgram["uTop"], top);
    Uniform(gradientProgram["uBottom"], bottom);
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    triangles += 2;
    ++drawCalls;
  }
  glUseProgram(shapeProgram.id);
  // Distances are measured from the whole shape too, whichever band of it is being drawn.
  glUniform4f(shapeProgram["uRect"], rect.x, rect.y, rect.width, rect.height);
  glUniform1f(shapeProgram["uRadius"], shape.radius);
  glUniform1i(shapeProgram["uCircle"], shape.kind == ShapeKind::Circle ? 1 : 0);
  Uniform(shapeProgram["uTop"], top);
  Uniform(shapeProgram["uBottom"], bottom);
  Uniform(shapeProgram["uOutline"], tinted(shape.outline));
  glUniform1f(shapeProgram["uOutlineWidth"], shape.outlineWidth);
  glUniform1f(shapeProgram["uShadow"], shape.shadow ? 1.0f : 0.0f);
  glBindVertexArray(quadVao);
  auto band = [&](float x0, float y0, float x1, float y1) {
    glUniform4f(shapeProgram["uArea"], x0, y0, x1, y1);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    triangles += 2;
    ++drawCalls;
  };
  float right = area.x + area.width, up = area.y + area.height;
  if (!split) {
    band(area.x, area.y, right, up);
    return;
  }
  // The frame around the inside, in four pieces that share its edges.
  float x0 = inside.x, y0 = inside.y, x1 = inside.x + inside.width, y1 = inside.y + inside.height;
  // The lower and upper bands take the full width and the side bands only the height between them.
  // No pixel is covered twice, which would show in a see-through shape.
  band(area.x, area.y, right, y0);
  band(area.x, y1, right, up);
  band(area.x, y0, x0, y1);
  band(x1, y0, right, y1);
}

void GlRenderer::UploadAtlas() {
  if (!atlas.IsDirty()) return;
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int top = atlas.DirtyTop();
  int rows = atlas.DirtyBottom() - top;
  // Sends only the rows that changed, at full width, so the data can be read straight from the
  // atlas: row top starts at byte top * kSize.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, GlyphAtlas::kSize, rows, GL_RED, GL_UNSIGNED_BYTE,
                  atlas.Pixels().data() + static_cast<std::size_t>(top) * GlyphAtlas::kSize);
  atlas.MarkUploaded();
}

void GlRenderer::DrawGlyphs(const Font& font, const std::u32string& text,
                            const std::vector<float>& advances, Vec2 pen, float size, const Color& color) {
  // Nothing to show, so the interface is not entered and the scene stays open for drawing.
  if (text.empty() || color.a <= 0) return;
  BeginUi();
  if (!uiReady) return;
  // Rasterised at the drawable's size so glyphs stay sharp when scaled.
  float scale = PixelScale();
  // Size 15 at scale 1.25 is 18.75 pixels and is rasterised at 19. toLogical is then 15 / 19,
  // which brings the glyph back to its logical size in spite of the rounding.
  int pixelSize = std::max(1, static_cast<int>(std::lround(size * scale)));
  float toLogical = size / static_cast<float>(pixelSize);
  textVertices.clear();
  // The atlas changes this number when it starts over, which is how Find's effect on glyphs
  // gathered earlier is noticed.
  std::uint64_t generation = atlas.Generation();
  const Vec2 start = pen;
  bool restarted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    AtlasGlyph glyph;
    if (atlas.Find(font, text[i], pixelSize, glyph) && !glyph.empty) {
      if (atlas.Generation() != generation && !restarted) {
        // The atlas started over: what was gathered points at old places.
        restarted = true;
        generation = atlas.Generation();
        textVertices.clear();
        pen = start;
        // The loop's ++i wraps this back to 0, so the whole text is gathered again. It happens
        // once per call; a text that overflows the atlas by itself would otherwise loop forever.
        i = static_cast<std::size_t>(-1);
        continue;
      }
      float x0 = pen.x + glyph.left * toLogical;
      // Heights grow upwards, so the top edge is the pen less the glyph's offset, and the bottom
      // lies below that. The top edge takes v0 and the bottom v1.
      float y1 = pen.y - glyph.top * toLogical;
      float x1 = x0 + glyph.width * toLogical;
      float y0 = y1 - glyph.height * toLogical;
      const float quad[] = {x0, y0, glyph.u0, glyph.v1, x1, y0, glyph.u1, glyph.v1, x1, y1, glyph.u1, glyph.v0,
                            x0, y0, glyph.u0, glyph.v1, x1, y1, glyph.u1, glyph.v0, x0, y1, glyph.u0, glyph.v0};
      textVertices.insert(textVertices.end(), std::begin(quad), std::end(quad));
    }
    // A blank or missing glyph still moves the pen. A character without an entry in advances adds
    // nothing.
    pen.x += i < advances.size() ? advances[i] : 0;
  }
  if (textVertices.empty()) return;
  // After the loop, so that the glyphs Find has just added are in the texture before it is drawn.
  UploadAtlas();
  glUseProgram(textProgram.id);
  Uniform(textProgram["uColor"], dim.Apply(color));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  glBindVertexArray(textVao);
  glBindBuffer(GL_ARRAY_BUFFER, textVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textVertices.size() * sizeof(float)), textVertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(textVertices.size() / 4));
  // A triangle is three vertices of four floats; one glyph's 24 floats make 6 vertices and 2
  // triangles.
  triangles += textVertices.size() / 12;
  ++drawCalls;
}

void GlRenderer::WarmUp(bool scene, double budgetMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double, std::milli>(budgetMs));
  // The warm-up goes through the ordinary draw calls, so the counters are put back afterwards and
  // the frame's figures show only real drawing.
  std::size_t keptTriangles = triangles, keptDrawCalls = drawCalls;
  // Progress is kept between calls, so the work can be spread over several frames. The time is
  // tested before each kind, so the last one may run past the budget.
  int& done = scene ? warmedScene : warmedUi;
  // These counts must match the cases in WarmUpKind, or some kinds are left out or the default is
  // repeated.
  const int kinds = scene ? kSceneKinds : kUiKinds;
  while (done < kinds && Clock::now() < until) WarmUpKind(scene, done++);
  triangles = keptTriangles;
  drawCalls = keptDrawCalls;
}

// Each kind drawn as the game draws it, squashed to nothing (3D) or off the
// surface (the interface): no pixel changes.
void GlRenderer::WarmUpKind(bool scene, int kind) {
  // A scale of zero puts all corners of a mesh at one point: the program is built and the draw is
  // made, but no pixel is covered.
  const Mat4 nothing = Mat4::Compose({0, 0, 0}, Quat::Identity(), {0, 0, 0});
  const Color opaque{1, 1, 1, 1}, seeThrough{1, 1, 1, 0.5f};
  const Rect away{-4096, -4096, 64, 64};
  SpriteShape plain, rounded;
  plain.radius = 0;
  if (scene) {
    // Box and Plane differ in culling, solid and see-through in blending, so the combinations the
    // scene uses are each drawn once.
    switch (kind) {
      case 0: return DrawMesh(Primitive::Box, nothing, opaque);
      case 1: return DrawMesh(Primitive::Plane, nothing, opaque);
      case 2: return DrawMesh(Primitive::Box, nothing, seeThrough);
      case 3: return DrawMesh(Primitive::Quad, nothing, seeThrough);
      case 4: return DrawBlobShadow({0, 0, 0}, 0);
      default: return DrawBillboard({0, 0, 0}, 0, opaque, BillboardShape::Dot);
    }
  }
  // These enter the interface, so warm them up only after the scene's own drawing: an open scene
  // is presented by the first one.
  switch (kind) {
    case 0: return DrawShape(away, plain, opaque);
    case 1: return DrawShape(away, rounded, opaque);
    default: {
      BeginUi();
      if (!uiReady) return;
      // Three equal corners make an empty triangle. Drawing it directly needs no font and puts
      // nothing into the atlas.
      const float corner[] = {away.x, away.y, 0, 0, away.x, away.y, 0, 0, away.x, away.y, 0, 0};
      glUseProgram(textProgram.id);
      Uniform(textProgram["uColor"], opaque);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, atlasTexture);
      glBindVertexArray(textVao);
      glBindBuffer(GL_ARRAY_BUFFER, textVbo);
      glBufferData(GL_ARRAY_BUFFER, sizeof(corner), corner, GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      return;
    }
  }
}

// Reads whichever framebuffer is bound, so call it after EndFrame; with the scene still open it
// would read the smaller target.
Picture GlRenderer::ReadViewport() const {
  Picture picture;
  picture.width = static_cast<int>(viewport.width);
  picture.height = static_cast<int>(viewport.height);
  picture.rgba.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4);
  // Rows are packed without padding, to match the buffer's width * height * 4 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL gives the bottom row first, so the picture is stored from the bottom up. The letterbox bars
  // are left out.
  glReadPixels(static_cast<int>(viewport.x), static_cast<int>(viewport.y), picture.width, picture.height, GL_RGBA,
               GL_UNSIGNED_BYTE, picture.rgba.data());
  return picture;
}

}  // namespace Platform::Sdl2
