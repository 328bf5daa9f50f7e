/*
 * Reads how named sprites are to be drawn from a JSON file into a map. Load walks the entries,
 * ReadShape turns each into a SpriteShape through ReadColor and ReadNumber, and Find answers from
 * the map. The readers report by string: empty means success, otherwise the text says what is
 * wrong and Load logs it with the sprite's name.
 */
#include "backends/sdl2/SpriteShapes.h"

#include "platform/diagnostics/Log.h"
#include "platform/scene/ContentLoader.h"

namespace Platform::Sdl2 {

namespace {

// A missing key counts as success and leaves out untouched, so the caller's default stands.
std::string ReadColor(const Json& entry, const char* key, Color& out) {
  if (!entry.contains(key)) return {};
  std::string problem = ValueTraits<Color>::FromJson(entry[key], out, ValueContext{});
  return problem.empty() ? std::string() : std::string(key) + ": " + problem;
}

std::string ReadNumber(const Json& entry, const char* key, float& out) {
  if (!entry.contains(key)) return {};
  if (!entry[key].is_number()) return std::string(key) + ": expected a number";
  out = entry[key].get<float>();
  return {};
}

std::string ReadShape(const Json& entry, SpriteShape& shape) {
  Color base{1, 1, 1, 1};
  if (auto problem = ReadColor(entry, "color", base); !problem.empty()) return problem;
  // Set before top and bottom are read, so either can override it: a color with only bottom given
  // makes a gradient from color to bottom.
  shape.top = shape.bottom = base;
  std::string kind = entry.value("shape", std::string("roundedRect"));
  if (kind == "circle") {
    shape.kind = ShapeKind::Circle;
  } else if (kind == "icon") {
    shape.kind = ShapeKind::Circle;
    shape.shadow = true;
  } else if (kind == "gradient") {
    shape.shadow = true;
  } else if (kind != "roundedRect") {
    return "unknown shape \"" + kind + "\" (roundedRect, circle, icon or gradient)";
  }
  for (auto [key, target] : {std::pair{"top", &shape.top}, std::pair{"bottom", &shape.bottom},
                             std::pair{"outline", &shape.outline}, std::pair{"glyphColor", &shape.glyphColor}}) {
    if (auto problem = ReadColor(entry, key, *target); !problem.empty()) return problem;
  }
  for (auto [key, target] : {std::pair{"radius", &shape.radius}, std::pair{"outlineWidth", &shape.outlineWidth},
                             std::pair{"glyphScale", &shape.glyphScale}}) {
    if (auto problem = ReadNumber(entry, key, *target); !problem.empty()) return problem;
  }
  // Read after the kind, so an explicit false removes the shadow that icon and gradient turn on.
  if (entry.contains("shadow")) {
    if (!entry["shadow"].is_boolean()) return "shadow: expected true or false";
    shape.shadow = entry["shadow"].get<bool>();
  }
  if (entry.contains("glyph")) {
    if (!entry["glyph"].is_string()) return "glyph: expected a string";
    shape.glyph = entry["glyph"].get<std::string>();
  }
  return {};
}

}  // namespace

void SpriteShapes::Load(const std::filesystem::path& spritesFile) {
  Json file;
  std::string error;
  if (!ContentLoader::ReadJson(spritesFile, file, error)) {
    Log::Error("sprite shapes: " + error);
    return;
  }
  if (!file.contains("sprites") || !file["sprites"].is_array()) return;
  for (const Json& entry : file["sprites"]) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) continue;
    SpriteShape shape;
    std::string name = entry["name"].get<std::string>();
    // A faulty entry is dropped whole, half-read shape included, and the rest still load.
    if (auto problem = ReadShape(entry, shape); !problem.empty()) {
      Log::Error("sprite shapes: " + name + ": " + problem);
      continue;
    }
    // A repeated name replaces the earlier shape.
    shapes[name] = shape;
  }
}

// The reference points into this object, so it must not outlive it.
const SpriteShape& SpriteShapes::Find(const std::string& name) const {
  auto it = shapes.find(name);
  return it == shapes.end() ? fallback : it->second;
}

}  // namespace Platform::Sdl2
