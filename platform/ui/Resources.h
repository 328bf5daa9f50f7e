#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Sprite.h"

namespace Platform {

class Engine;

// Sprites and fonts by name, from the authoring data under content/ui:
//   sprites.json  {"sprites": [{"name", "size": [w, h], "border": [l, b, r, t], "color": [r, g, b, a]}]}
//   fonts.json    {"fonts": {"Arial.ttf": ["font file to try", ...]}}
// A missing sprite is logged once and answered by a placeholder; a font
// whose files are all missing measures with fixed advances. Nothing asked
// for by name ever fails.
class Resources {
 public:
  static constexpr const char* kDefaultFont = "Arial.ttf";

  explicit Resources(std::filesystem::path contentDir);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // The engine's resources.
  static Resources& Of(Engine& engine);

  const Sprite& LoadSprite(const std::string& name);
  bool HasSprite(const std::string& name);
  // An empty name is the default font.
  const Font& LoadFont(const std::string& name);

 private:
  void ReadSprites();
  void ReadFontList();
  std::unique_ptr<Font> OpenFont(const std::string& name);

  std::filesystem::path contentDir;
  bool spritesRead = false;
  bool fontListRead = false;
  std::map<std::string, Sprite> sprites;
  std::map<std::string, Sprite> placeholders;
  std::map<std::string, std::vector<std::string>> fontFiles;
  std::map<std::string, std::unique_ptr<Font>> fonts;
  std::set<std::string> unknownFonts;
};

}  // namespace Platform
