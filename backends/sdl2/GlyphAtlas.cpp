#include "backends/sdl2/GlyphAtlas.h"

#include <algorithm>
#include <fstream>

#include "platform/diagnostics/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace Platform::Sdl2 {

namespace {

constexpr int kPadding = 1;
constexpr int kMaxPixelSize = 256;

}  // namespace

struct GlyphAtlas::Face {
  bool usable = false;
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
};

GlyphAtlas::GlyphAtlas() : pixels(static_cast<std::size_t>(kSize) * kSize, 0) {}

GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas::Face* GlyphAtlas::FaceFor(const std::filesystem::path& file) {
  std::string key = file.string();
  if (auto it = faces.find(key); it != faces.end()) return it->second->usable ? it->second.get() : nullptr;
  auto face = std::make_unique<Face>();
  std::ifstream in(file, std::ios::binary);
  face->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  int offset = face->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
  face->usable = offset >= 0 && stbtt_InitFont(&face->info, face->bytes.data(), offset) != 0;
  if (!face->usable) Log::Error("text: cannot draw with font file \"" + key + "\"");
  Face* result = face->usable ? face.get() : nullptr;
  faces.emplace(key, std::move(face));
  return result;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  if (width + 2 * kPadding > kSize || height + 2 * kPadding > kSize) return false;
  if (shelfX + width + kPadding > kSize) {
    shelfY += shelfHeight + kPadding;
    shelfX = 1;
    shelfHeight = 0;
  }
  if (shelfY + height + kPadding > kSize) return false;
  x = shelfX;
  y = shelfY;
  shelfX += width + kPadding;
  shelfHeight = std::max(shelfHeight, height);
  return true;
}

void GlyphAtlas::Clear() {
  glyphs.clear();
  std::fill(pixels.begin(), pixels.end(), 0);
  shelfX = shelfY = 1;
  shelfHeight = 0;
  dirtyTop = 0;
  dirtyBottom = kSize;
  ++generation;
}

bool GlyphAtlas::Find(const std::filesystem::path& fontFile, char32_t character, int pixelSize, AtlasGlyph& out) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  Key key{fontFile.string(), character, pixelSize};
  if (auto it = glyphs.find(key); it != glyphs.end()) {
    out = it->second;
    return true;
  }
  Face* face = FaceFor(fontFile);
  if (face == nullptr) return false;
  float scale = stbtt_ScaleForMappingEmToPixels(&face->info, static_cast<float>(pixelSize));
  int glyphIndex = stbtt_FindGlyphIndex(&face->info, static_cast<int>(character));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&face->info, glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
  AtlasGlyph glyph;
  int width = x1 - x0;
  int height = y1 - y0;
  if (glyphIndex != 0 && width > 0 && height > 0) {
    int x = 0, y = 0;
    if (!Place(width, height, x, y)) {
      Clear();
      if (!Place(width, height, x, y)) return false;
    }
    stbtt_MakeGlyphBitmap(&face->info, &pixels[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)],
                          width, height, kSize, scale, scale, glyphIndex);
    dirtyTop = IsDirty() ? std::min(dirtyTop, y) : y;
    dirtyBottom = std::max(dirtyBottom, y + height);
    float texel = 1.0f / kSize;
    glyph = {static_cast<float>(x) * texel,
             static_cast<float>(y) * texel,
             static_cast<float>(x + width) * texel,
             static_cast<float>(y + height) * texel,
             static_cast<float>(x0),
             static_cast<float>(y0),
             static_cast<float>(width),
             static_cast<float>(height),
             false};
  }
  glyphs.emplace(key, glyph);
  out = glyph;
  return true;
}

void GlyphAtlas::MarkUploaded() { dirtyTop = dirtyBottom = 0; }

}  // namespace Platform::Sdl2
