#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Platform {

// A font's metrics, read from a TrueType or OpenType file (the first face of
// a collection). The headless backend measures with it exactly as a window
// does, so fitted boxes come out the same size in tests and on screen. A
// fallback font measures with fixed advances when no file could be read.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Null, with the reason in error, when the file cannot be used.
  static std::unique_ptr<Font> FromFile(std::string name, const std::filesystem::path& file, std::string& error);
  // Half an em for narrow characters, a whole em for wide (CJK) ones.
  static std::unique_ptr<Font> Fallback(std::string name);

  const std::string& Name() const { return name; }
  const std::filesystem::path& File() const { return file; }
  bool IsFallback() const { return face == nullptr; }

  // In pixels, at a font size in pixels per em.
  float Advance(char32_t character, float size) const;
  float Ascent(float size) const;
  float Descent(float size) const;  // below the baseline: negative
  float LineHeight(float size) const;

  // A character's coverage box at a size in pixels per em: offsets from the
  // pen on the baseline, y growing downward. Empty for a space, a character
  // the font lacks, or the fallback font, which has no outlines.
  struct GlyphBox {
    int left = 0, top = 0, width = 0, height = 0;
    int glyph = 0;
    bool Empty() const { return glyph == 0 || width <= 0 || height <= 0; }
  };
  GlyphBox BoxOf(char32_t character, float size) const;
  // 8-bit coverage of a box from BoxOf at the same size, rows `stride` apart.
  void Rasterize(const GlyphBox& box, float size, unsigned char* pixels, int stride) const;

  // East Asian wide characters, which a line may break before or after.
  static bool IsWide(char32_t character);

 private:
  struct Face;
  Font(std::string name, std::filesystem::path file, std::unique_ptr<Face> face);

  std::string name;
  std::filesystem::path file;
  std::unique_ptr<Face> face;
};

}  // namespace Platform
