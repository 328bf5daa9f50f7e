/*
 * Measures and rasterizes characters through stb_truetype, or by fixed ratios when a font has no
 * face. FromFile checks the file's size, maps or reads its bytes and has them parsed. The parsed
 * info points into those bytes, so Face owns both and they go together. Metrics come in font units
 * and are scaled to the asked size at each call. Drawing takes two steps: BoxOf finds the glyph
 * and its box, then Rasterize fills the caller's pixels.
 */
#include "platform/ui/Font.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <fstream>
#include <system_error>
#include <vector>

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

namespace Platform {

namespace {

// Larger than any font we ship; a guard against reading a wrong file whole.
constexpr std::uintmax_t kMaxFontFileBytes = 64u << 20;
constexpr float kFallbackLineHeight = 1.2f;
constexpr float kFallbackAscent = 0.9f;

}  // namespace

// The file is mapped, not read: a CJK font is megabytes, of which a screen
// pages in the few glyphs it shows. Package upgrades replace a font file
// rather than rewrite it, so the mapping stays whole. Read into memory only
// where mapping fails.
struct Font::Face {
  ~Face() {
    // Only a mapping needs releasing by hand, with the length it was made with. Bytes that were
    // read belong to the vector.
    if (mapped != nullptr) munmap(mapped, size);
  }
  bool Map(const std::filesystem::path& file, std::size_t bytes);
  bool Read(const std::filesystem::path& file, std::size_t bytes);

  const unsigned char* data = nullptr;
  std::size_t size = 0;
  void* mapped = nullptr;
  std::vector<unsigned char> copy;
  stbtt_fontinfo info{};
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
};

bool Font::Face::Map(const std::filesystem::path& file, std::size_t bytes) {
  const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  void* address = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, descriptor, 0);
  // The mapping stays valid after its descriptor is closed.
  close(descriptor);
  if (address == MAP_FAILED) return false;
  // Members are set only once the mapping has succeeded, so after a failure Read starts from an
  // untouched face.
  mapped = address;
  size = bytes;
  data = static_cast<const unsigned char*>(address);
  return true;
}

bool Font::Face::Read(const std::filesystem::path& file, std::size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  copy.resize(bytes);
  in.read(reinterpret_cast<char*>(copy.data()), static_cast<std::streamsize>(bytes));
  // A file that became shorter after its size was taken fails here, and data stays null.
  if (!in || in.gcount() != static_cast<std::streamsize>(bytes)) return false;
  size = bytes;
  data = copy.data();
  return true;
}

Font::Font(std::string name, std::filesystem::path file, std::unique_ptr<Face> face)
    : name(std::move(name)), file(std::move(file)), face(std::move(face)) {}

Font::~Font() = default;

std::unique_ptr<Font> Font::FromFile(std::string name, const std::filesystem::path& file, std::string& error) {
  std::error_code failure;
  std::uintmax_t size = std::filesystem::file_size(file, failure);
  if (failure) {
    error = file.string() + ": " + failure.message();
    return nullptr;
  }
  // Checked before any bytes are mapped or allocated. An empty file could not be mapped either.
  if (size == 0 || size > kMaxFontFileBytes) {
    error = file.string() + ": not a font file of a sensible size (" + std::to_string(size) + " bytes)";
    return nullptr;
  }
  auto face = std::make_unique<Face>();
  const auto bytes = static_cast<std::size_t>(size);
  if (!face->Map(file, bytes) && !face->Read(file, bytes)) {
    error = file.string() + ": could not be read";
    return nullptr;
  }
  // Index 0 is the first face of a collection, or the only face of a plain font file. A negative
  // offset means the bytes are not a known font format.
  int offset = stbtt_GetFontOffsetForIndex(face->data, 0);
  if (offset < 0 || stbtt_InitFont(&face->info, face->data, offset) == 0) {
    error = file.string() + ": not a TrueType or OpenType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  // The constructor is private, out of reach of make_unique. Only the pointer to the face moves,
  // so the addresses held in its info stay good.
  return std::unique_ptr<Font>(new Font(std::move(name), file, std::move(face)));
}

std::unique_ptr<Font> Font::Fallback(std::string name) {
  return std::unique_ptr<Font>(new Font(std::move(name), {}, nullptr));
}

bool Font::IsWide(char32_t c) {
  // Both ends of each range count. U+4E00 lies in the second range and is wide; the letter A lies
  // below them all and is narrow.
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

float Font::Advance(char32_t character, float size) const {
  // At size 20 a wide character advances 20 pixels and a narrow one 10.
  if (face == nullptr) return size * (IsWide(character) ? 1.0f : 0.5f);
  int advance = 0;
  int bearing = 0;
  // A character the font lacks is measured as glyph 0, so it still takes up room although its box
  // counts as empty.
  stbtt_GetCodepointHMetrics(&face->info, static_cast<int>(character), &advance, &bearing);
  return static_cast<float>(advance) * stbtt_ScaleForMappingEmToPixels(&face->info, size);
}

float Font::Ascent(float size) const {
  if (face == nullptr) return size * kFallbackAscent;
  return static_cast<float>(face->ascent) * stbtt_ScaleForMappingEmToPixels(&face->info, size);
}

float Font::Descent(float size) const {
  // At size 20 the ascent is 18 and the line height 24, which leaves a descent of -6.
  if (face == nullptr) return Ascent(size) - LineHeight(size);
  return static_cast<float>(face->descent) * stbtt_ScaleForMappingEmToPixels(&face->info, size);
}

float Font::LineHeight(float size) const {
  if (face == nullptr) return size * kFallbackLineHeight;
  // Descent is negative, so subtracting it adds. An ascent of 800, a descent of -200 and a gap of
  // 90 make 1090 units.
  int height = face->ascent - face->descent + face->lineGap;
  return static_cast<float>(height) * stbtt_ScaleForMappingEmToPixels(&face->info, size);
}

Font::GlyphBox Font::BoxOf(char32_t character, float size) const {
  GlyphBox box;
  // The default box has glyph 0 and counts as empty, so Rasterize draws nothing for it.
  if (face == nullptr) return box;
  float scale = stbtt_ScaleForMappingEmToPixels(&face->info, size);
  box.glyph = stbtt_FindGlyphIndex(&face->info, static_cast<int>(character));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The edges are whole pixels relative to the pen, and top is negative for a glyph that rises
  // above the baseline.
  stbtt_GetGlyphBitmapBox(&face->info, box.glyph, scale, scale, &x0, &y0, &x1, &y1);
  box.left = x0;
  box.top = y0;
  box.width = x1 - x0;
  box.height = y1 - y0;
  return box;
}

void Font::Rasterize(const GlyphBox& box, float size, unsigned char* pixels, int stride) const {
  // The buffer needs room for the box's height in rows of stride bytes, with a stride no smaller
  // than its width.
  if (face == nullptr || box.Empty()) return;
  float scale = stbtt_ScaleForMappingEmToPixels(&face->info, size);
  stbtt_MakeGlyphBitmap(&face->info, pixels, box.width, box.height, stride, scale, scale, box.glyph);
}

}  // namespace Platform
