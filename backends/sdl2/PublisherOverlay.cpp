/*
 * Turns the ads being shown and an open dialog into a flat list of UI draws, and judges what a
 * press lands on. Build remakes the list back to front, with the dialog last, and notes whether
 * the game is covered and which video is on top. PressAt reads those notes, so Build must run
 * after the ads change. The dialog outlasts a Build: it is open for as long as its title is not
 * empty.
 */
#include "backends/sdl2/PublisherOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/diagnostics/Log.h"

namespace Platform::Sdl2 {

UiDraw PublisherOverlay::Box(const Rect& rect, const Color& color, const std::string& sprite) {
  UiDraw draw;
  draw.kind = UiDrawKind::Image;
  draw.screenRect = rect;
  draw.color = color;
  draw.sprite = sprite;
  return draw;
}

UiDraw PublisherOverlay::Label(const Rect& rect, const std::string& text, int size, const Color& color,
                               TextAnchor alignment) {
  UiDraw draw;
  draw.kind = UiDrawKind::Text;
  draw.screenRect = rect;
  draw.text = text;
  draw.fontSize = size;
  draw.color = color;
  draw.alignment = alignment;
  draw.font = "Arial.ttf";
  return draw;
}

void PublisherOverlay::ShowDialog(const std::string& title, const std::string& text) {
  Log::Info("window: dialog \"" + title + "\": " + text);
  dialogTitle = title.empty() ? std::string("提示") : title;
  dialogText = text;
}

void PublisherOverlay::Build(const std::vector<ShownAd>& ads, Vec2 screen) {
  widgets.clear();
  blocks = false;
  videoShown.clear();
  for (const ShownAd& ad : ads) AddAd(ad, screen);
  if (DialogShown()) AddDialog(screen);
}

PublisherOverlay::Press PublisherOverlay::PressAt(Vec2 at) {
  // The dialog is tested first, so a video's close badge beneath it can't be pressed through it.
  if (DialogShown()) {
    if (!kDialogButton.Contains(at)) return Press::Blocked;
    Log::Info("window: dialog \"" + dialogTitle + "\" closed");
    // Closes the dialog, but `blocks` and the widgets stay as they were until the next Build. A
    // press before that still does not reach the game.
    dialogTitle.clear();
    return Press::DialogClosed;
  }
  if (!videoShown.empty() && kCloseTarget.Contains(at)) return Press::CloseVideo;
  // Banners and native cards leave `blocks` false, so presses on them go through to the game.
  return blocks ? Press::Blocked : Press::PassesThrough;
}

void PublisherOverlay::AddAd(const ShownAd& ad, Vec2 screen) {
  if (ad.video) {
    AddVideo(ad, screen);
    return;
  }
  if (ad.native) {
    AddNative(ad);
    return;
  }
  // A banner is the SDK's own strip at the bottom.
  bool banner = ad.position.find("banner") != std::string::npos || ad.position.find("Banner") != std::string::npos;
  // An ad that is neither video nor native is known as a banner by its position name alone; with
  // another name it draws nothing.
  if (!banner) return;
  widgets.push_back(Box({0, 0, screen.x, kBannerHeight}, {0.16f, 0.16f, 0.2f, 0.92f}));
  widgets.push_back(Label({0, 0, screen.x, kBannerHeight}, "广告 · " + ad.position, 26, {0.9f, 0.9f, 0.95f, 1}));
}

// A native ad fills the slot the game gave it, as a card that says what it
// is, so nobody takes it for part of the game.
void PublisherOverlay::AddNative(const ShownAd& ad) {
  const Rect& area = ad.area;
  if (area.width < 8 || area.height < 8) return;
  // Text scales with the slot's shorter side: a 300 by 100 slot gives a line of 30, a caption of
  // size 24 and a position name of size 15. As y grows upward, the caption stands on the middle
  // line and the name hangs below it.
  float line = std::clamp(std::min(area.width, area.height) * 0.3f, 24.0f, 64.0f);
  float middle = area.y + area.height * 0.5f;
  widgets.push_back(Box(area, {1, 1, 1, 1}, "window_ad_native"));
  widgets.push_back(Label({area.x, middle, area.width, line}, "广告", static_cast<int>(line * 0.8f),
                          {0.3f, 0.27f, 0.36f, 1}));
  widgets.push_back(Label({area.x + 4, middle - line * 0.8f, area.width - 8, line * 0.8f}, ad.position,
                          static_cast<int>(line * 0.5f), {0.45f, 0.42f, 0.5f, 1}));
}

void PublisherOverlay::AddVideo(const ShownAd& ad, Vec2 screen) {
  blocks = true;
  // With several videos the last one is named here, matching the one drawn on top.
  videoShown = ad.position;
  // Rounded up, so 4.2 seconds left reads 5 and 0 appears once the time has run out.
  int seconds = static_cast<int>(std::ceil(ad.secondsLeft));
  widgets.push_back(Box({0, 0, screen.x, screen.y}, {0.05f, 0.04f, 0.08f, 0.94f}));
  // The backdrop follows the screen size, but the card and its labels have fixed places, centred
  // on a width of 720 (90 + 540 + 90).
  widgets.push_back(Box({90, 420, 540, 440}, {1, 1, 1, 1}, "window_ad_card"));
  widgets.push_back(Label({90, 640, 540, 160}, "广告", 120, {1, 1, 1, 1}));
  widgets.push_back(Label({90, 520, 540, 80}, ad.position, 30, {1, 1, 1, 0.85f}));
  widgets.push_back(
      Label({90, 440, 540, 80}, seconds > 0 ? std::to_string(seconds) + " 秒后结束" : "即将结束", 30, {1, 1, 1, 0.85f}));
  if (ad.rewarded && seconds > 0) widgets.push_back(Label({90, 320, 540, 70}, "现在关闭将没有奖励", 28, {1, 1, 1, 0.7f}));
  widgets.push_back(Box(kCloseBadge, {0.25f, 0.25f, 0.3f, 0.9f}, "window_ad_close"));
  widgets.push_back(Label(kCloseBadge, "✕", 40, {1, 1, 1, 1}));
}

void PublisherOverlay::AddDialog(Vec2 screen) {
  blocks = true;
  widgets.push_back(Box({0, 0, screen.x, screen.y}, {0, 0, 0, 0.55f}));
  widgets.push_back(Box({70, 420, 580, 460}, {1, 1, 1, 1}, "window_dialog"));
  widgets.push_back(Label({100, 760, 520, 90}, dialogTitle, 44, {0.25f, 0.2f, 0.3f, 1}));
  widgets.push_back(Label({110, 580, 500, 180}, dialogText, 30, {0.35f, 0.32f, 0.4f, 1}));
  widgets.push_back(Box(kDialogButton, {1, 1, 1, 1}, "window_button"));
  widgets.push_back(Label(kDialogButton, "确定", 38, {1, 1, 1, 1}));
}

}  // namespace Platform::Sdl2
