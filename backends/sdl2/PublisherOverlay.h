#pragma once

#include <string>
#include <vector>

#include "backends/desktop/DesktopAdService.h"
#include "platform/render/RenderFrame.h"

namespace Platform::Sdl2 {

// What the publisher's SDK would draw over the game on a phone: a video ad
// covers the screen with its countdown and a close badge; a banner is a
// strip at the bottom; a native ad fills its slot as a labelled card; a
// shell dialog sits over everything. It also answers what a press on it
// means, so the game beneath only gets the touches nothing covers.
class PublisherOverlay {
 public:
  enum class Press { PassesThrough, Blocked, DialogClosed, CloseVideo };

  // The video ad's close badge, top right, and the larger area that hits it.
  static constexpr Rect kCloseBadge{600, 1160, 84, 84};
  static constexpr Rect kCloseTarget{580, 1140, 124, 124};
  static constexpr Rect kDialogButton{240, 470, 240, 90};
  // Low enough to leave the start screen's links above it uncovered.
  static constexpr float kBannerHeight = 56;

  void ShowDialog(const std::string& title, const std::string& text);
  bool DialogShown() const { return !dialogTitle.empty(); }
  const std::string& DialogTitle() const { return dialogTitle; }

  // Lays out what covers the game now on a screen of `screen` pixels.
  void Build(const std::vector<ShownAd>& ads, Vec2 screen);
  const std::vector<UiDraw>& Widgets() const { return widgets; }
  // A video or dialog covers the game: touches go to it alone.
  bool Blocks() const { return blocks; }
  // The video ad on top, whose badge closes it; empty when none shows.
  const std::string& VideoShown() const { return videoShown; }

  // A finger or the mouse goes down at `at` (screen pixels, origin lower
  // left), as of the last Build. A dialog's button closes the dialog here.
  Press PressAt(Vec2 at);

  static UiDraw Box(const Rect& rect, const Color& color, const std::string& sprite = {});
  static UiDraw Label(const Rect& rect, const std::string& text, int size, const Color& color,
                      TextAnchor alignment = TextAnchor::MiddleCenter);

 private:
  void AddAd(const ShownAd& ad, Vec2 screen);
  void AddNative(const ShownAd& ad);
  void AddVideo(const ShownAd& ad, Vec2 screen);
  void AddDialog(Vec2 screen);

  std::vector<UiDraw> widgets;
  bool blocks = false;
  std::string videoShown;
  std::string dialogTitle;
  std::string dialogText;
};

}  // namespace Platform::Sdl2
