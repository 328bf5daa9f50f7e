#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Platform {
class Font;
}

namespace Platform::Sdl2 {

// Where a glyph sits in the atlas and how it stands on the pen position:
// offsets in pixels from the pen on the baseline, y growing downward.
struct AtlasGlyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float left = 0, top = 0, width = 0, height = 0;
  bool empty = true;  // a space, or a character the font lacks
};

// Glyphs rasterised by Platform::Font from the same font file (and the same
// em scale) that the layout measures with, at the pixel sizes asked for,
// packed into one 8-bit texture image. When the image is full it starts
// over; callers then ask again for what they draw (Generation() changes).
class GlyphAtlas {
 public:
  static constexpr int kSize = 1024;

  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // The glyph of a character at a size in pixels per em from the font the
  // layout measured with (its file names it here: the atlas outlives it);
  // false when it does not fit even an empty atlas.
  bool Find(const Font& font, char32_t character, int pixelSize, AtlasGlyph& out);

  const std::vector<std::uint8_t>& Pixels() const { return pixels; }
  // Rows [dirtyTop, dirtyBottom) changed since the last MarkUploaded().
  bool IsDirty() const { return dirtyTop < dirtyBottom; }
  int DirtyTop() const { return dirtyTop; }
  int DirtyBottom() const { return dirtyBottom; }
  void MarkUploaded();
  std::uint64_t Generation() const { return generation; }
  std::size_t GlyphCount() const { return glyphs.size(); }

 private:
  struct Key {
    std::string file;
    char32_t character;
    int pixelSize;
    bool operator<(const Key& o) const {
      if (character != o.character) return character < o.character;
      if (pixelSize != o.pixelSize) return pixelSize < o.pixelSize;
      return file < o.file;
    }
  };

  bool Place(int width, int height, int& x, int& y);
  void Clear();

  std::map<Key, AtlasGlyph> glyphs;
  std::vector<std::uint8_t> pixels;
  int shelfX = 1, shelfY = 1, shelfHeight = 0;
  int dirtyTop = 0, dirtyBottom = 0;
  std::uint64_t generation = 1;
};

}  // namespace Platform::Sdl2
