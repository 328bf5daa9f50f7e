/*
 * Answers requests for sprites and fonts by name, reading each JSON list on the first request that
 * needs it. Sprites come from the list or, when unknown, from a separate table of placeholders.
 * Fonts are opened one by one when first asked for, trying the listed files in order and ending
 * with a fixed-advance fallback. Results stay in maps, so later requests get the same object and a
 * problem with a name is not logged again.
 */
#include "platform/ui/Resources.h"

#include <system_error>

#include "platform/scene/ContentLoader.h"
#include "platform/diagnostics/Log.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

namespace {

constexpr float kPlaceholderSize = 64;
constexpr Color kPlaceholderColor{1, 0, 1, 1};

// Returns an empty string on success and otherwise the problem to log. Size, border and colour are
// optional and keep the defaults of Sprite when absent. On an error the sprite may be half filled,
// so the caller must drop it.
std::string ReadSprite(const Json& entry, Sprite& out) {
  ValueContext context;
  if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) return "a sprite needs a \"name\"";
  out.name = entry["name"].get<std::string>();
  if (entry.contains("size")) {
    const Json& size = entry["size"];
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number()) {
      return out.name + ": \"size\" must be [width, height]";
    }
    out.width = size[0].get<float>();
    out.height = size[1].get<float>();
  }
  if (entry.contains("border")) {
    const Json& border = entry["border"];
    bool shaped = border.is_array() && border.size() == 4;
    // The shape test comes first in the condition, so a border that is not a list of four is not
    // indexed.
    for (std::size_t i = 0; shaped && i < 4; ++i) shaped = border[i].is_number();
    if (!shaped) return out.name + ": \"border\" must be [left, bottom, right, top]";
    out.border = {border[0].get<float>(), border[1].get<float>(), border[2].get<float>(), border[3].get<float>()};
  }
  if (entry.contains("color")) {
    if (auto error = ValueTraits<Color>::FromJson(entry["color"], out.color, context); !error.empty()) {
      return out.name + ": color: " + error;
    }
  }
  return {};
}

}  // namespace

Resources::Resources(std::filesystem::path contentDir) : contentDir(std::move(contentDir)) {}

Resources::~Resources() = default;

Resources& Resources::Of(Engine& engine) { return UiSystem::Of(engine).GetResources(); }

void Resources::ReadSprites() {
  // Set before reading, so a missing or broken file is reported once and not read again at each
  // request.
  spritesRead = true;
  Json file;
  std::string error;
  std::filesystem::path path = contentDir / "ui" / "sprites.json";
  if (!ContentLoader::ReadJson(path, file, error)) {
    Log::Error("sprites: " + error + "; every sprite is a placeholder");
    return;
  }
  if (!file.contains("sprites") || !file["sprites"].is_array()) {
    Log::Error("sprites: " + path.string() + " has no \"sprites\" list");
    return;
  }
  for (const Json& entry : file["sprites"]) {
    Sprite sprite;
    if (auto problem = ReadSprite(entry, sprite); !problem.empty()) {
      Log::Error("sprites: " + path.string() + ": " + problem);
      continue;
    }
    // When a name is listed twice, the later entry replaces the earlier one.
    sprites[sprite.name] = sprite;
  }
}

// Placeholders do not count: a name that LoadSprite has already answered with one still gives
// false.
bool Resources::HasSprite(const std::string& name) {
  if (!spritesRead) ReadSprites();
  return sprites.count(name) != 0;
}

// The reference stays good while other sprites are added, because a std::map does not move its
// entries.
const Sprite& Resources::LoadSprite(const std::string& name) {
  if (!spritesRead) ReadSprites();
  if (auto it = sprites.find(name); it != sprites.end()) return it->second;
  if (auto it = placeholders.find(name); it != placeholders.end()) return it->second;
  Log::Error("missing sprite \"" + name + "\": drawn as a placeholder");
  Sprite placeholder{name, kPlaceholderSize, kPlaceholderSize, {}, kPlaceholderColor, true};
  return placeholders.emplace(name, placeholder).first->second;
}

void Resources::ReadFontList() {
  fontListRead = true;
  Json file;
  std::string error;
  std::filesystem::path path = contentDir / "ui" / "fonts.json";
  if (!ContentLoader::ReadJson(path, file, error)) {
    Log::Error("fonts: " + error);
    return;
  }
  if (!file.contains("fonts") || !file["fonts"].is_object()) {
    Log::Error("fonts: " + path.string() + " has no \"fonts\" table");
    return;
  }
  for (const auto& [name, files] : file["fonts"].items()) {
    // The entry is made before the list is checked, so a name with a malformed list still counts
    // as known. It then gets the fixed-advance fallback under its own name, not the default font.
    std::vector<std::string>& list = fontFiles[name];
    if (!files.is_array()) {
      Log::Error("fonts: " + path.string() + ": \"" + name + "\" must list font files");
      continue;
    }
    for (const Json& each : files) {
      if (each.is_string()) list.push_back(each.get<std::string>());
    }
  }
}

std::unique_ptr<Font> Resources::OpenFont(const std::string& name) {
  std::string tried;
  // Indexing adds an empty list when the name is absent, which happens for a default font that the
  // file does not list; the loop is then skipped and the fallback is returned.
  for (const std::string& candidate : fontFiles[name]) {
    std::filesystem::path file(candidate);
    // Relative names are looked up under content's ui folder, absolute ones are used as written.
    if (file.is_relative()) file = contentDir / "ui" / file;
    std::error_code ignored;
    // The overload with an error code does not throw on a file system error; such a path is passed
    // over like a missing file.
    if (!std::filesystem::exists(file, ignored)) {
      tried += (tried.empty() ? "" : ", ") + file.string();
      continue;
    }
    std::string error;
    // A file that exists but cannot be loaded is not the end: the reason is logged and the next
    // candidate gets its turn.
    if (auto font = Font::FromFile(name, file, error)) return font;
    Log::Warning("font \"" + name + "\": " + error);
    tried += (tried.empty() ? "" : ", ") + file.string();
  }
  Log::Warning("font \"" + name + "\": no usable font file (tried: " + (tried.empty() ? "none listed" : tried) +
               "); text is measured with fixed advances");
  return Font::Fallback(name);
}

const Font& Resources::LoadFont(const std::string& requested) {
  if (!fontListRead) ReadFontList();
  std::string name = requested.empty() ? kDefaultFont : requested;
  if (auto it = fonts.find(name); it != fonts.end()) return *it->second;
  // Exempting the default font is what ends the recursion below: when the list lacks it, or could
  // not be read, it goes on to OpenFont instead of calling this method again.
  if (fontFiles.count(name) == 0 && name != kDefaultFont) {
    if (unknownFonts.insert(name).second) {
      Log::Warning("unknown font \"" + name + "\": " + kDefaultFont + " is used instead");
    }
    return LoadFont(kDefaultFont);
  }
  // The fallback is stored too, so the files of a failing font are tried once per name.
  return *fonts.emplace(name, OpenFont(name)).first->second;
}

}  // namespace Platform
