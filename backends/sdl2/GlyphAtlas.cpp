/*
 * Packs glyph images side by side on shelves, rows as tall as their tallest glyph, and remembers
 * where each went. Find answers from the cache or measures the glyph, has Place reserve room,
 * rasterizes it straight into the image and widens the dirty rows for the next upload.
 */
#include "backends/sdl2/GlyphAtlas.h"

#include <algorithm>

#include "platform/ui/Font.h"

namespace Platform::Sdl2 {

namespace {

constexpr int kPadding = 1;
constexpr int kMaxPixelSize = 256;

}  // namespace

GlyphAtlas::GlyphAtlas() : pixels(static_cast<std::size_t>(kSize) * kSize, 0) {}

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  if (width + 2 * kPadding > kSize || height + 2 * kPadding > kSize) return false;
  // A glyph too wide for the rest of the shelf opens the next one; the room left over stays
  // unused.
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

// Every row becomes dirty, and the new generation tells callers that texture coordinates they hold
// no longer match.
void GlyphAtlas::Clear() {
  glyphs.clear();
  std::fill(pixels.begin(), pixels.end(), 0);
  shelfX = shelfY = 1;
  shelfHeight = 0;
  dirtyTop = 0;
  dirtyBottom = kSize;
  ++generation;
}

bool GlyphAtlas::Find(const Font& font, char32_t character, int pixelSize, AtlasGlyph& out) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  Key key{font.File().string(), character, pixelSize};
  if (auto it = glyphs.find(key); it != glyphs.end()) {
    out = it->second;
    return true;
  }
  auto size = static_cast<float>(pixelSize);
  Font::GlyphBox box = font.BoxOf(character, size);
  AtlasGlyph glyph;
  if (!box.Empty()) {
    int x = 0, y = 0;
    if (!Place(box.width, box.height, x, y)) {
      Clear();
      if (!Place(box.width, box.height, x, y)) return false;
    }
    font.Rasterize(box, size, &pixels[static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)], kSize);
    // After an upload dirtyTop is 0, so taking the minimum then would stretch the range up to row
    // 0.
    dirtyTop = IsDirty() ? std::min(dirtyTop, y) : y;
    dirtyBottom = std::max(dirtyBottom, y + box.height);
    float texel = 1.0f / kSize;
    glyph = {static_cast<float>(x) * texel,
             static_cast<float>(y) * texel,
             static_cast<float>(x + box.width) * texel,
             static_cast<float>(y + box.height) * texel,
             static_cast<float>(box.left),
             static_cast<float>(box.top),
             static_cast<float>(box.width),
             static_cast<float>(box.height),
             false};
  }
  // Empty glyphs are cached too, which saves measuring spaces again.
  glyphs.emplace(key, glyph);
  out = glyph;
  return true;
}

void GlyphAtlas::MarkUploaded() { dirtyTop = dirtyBottom = 0; }

}  // namespace Platform::Sdl2
