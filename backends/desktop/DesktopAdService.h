#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/publisher/AdService.h"
#include "backends/desktop/AdSettings.h"

namespace Platform {

// One call the game made on the ad service, as QA sees it.
struct AdRequest {
  std::string op;  // is_ready, may_open, open or close
  std::string position;
  int level = 0;          // may_open
  bool callback = false;  // open
};

// An ad on screen now, as a window draws it: a video (rewarded or
// interstitial) with the seconds it has left, or one that stays open until
// closed (a banner, a native ad).
struct ShownAd {
  std::string position;
  bool video = false;
  double secondsLeft = 0;
  bool rewarded = false;  // a video the game waits on to reward the player
  bool native = false;
  Rect area;  // a native ad's slot on screen, as the game gave it
};

// The ad service on a desktop: no ad network, the behaviour its settings
// script. An ad that opens is shown for its showing time (real time, so a
// paused game does not hold it) and then ends with its scripted result,
// delivered at the start of a frame; an ad that is not ready ends at once
// with NotReady. Banners and native ads stay open until closed. Every
// request is logged and kept until taken. (The desktop window will draw
// the open ones.)
class DesktopAdService : public AdService {
 public:
  explicit DesktopAdService(std::shared_ptr<AdSettings> settings);

  bool IsReady(const std::string& position) override;
  bool MayOpen(const std::string& position, int level) override;
  void Open(const std::string& position, Completion onComplete = {}, Started onStart = {}) override;
  void OpenNative(const std::string& position, const Rect& area) override;
  void OpenNativeWhenReady(const std::string& position, const Rect& area) override;
  void Close(const std::string& position) override;
  // The player closes a video before its end, as the SDK's close button
  // does: a rewarded one ends Failed (no reward), an interstitial as it
  // would have. Delivered at the start of the next frame; false when no
  // video is showing there.
  bool CloseEarly(const std::string& position);
  std::vector<std::string> OpenPositions() const override { return shown; }
  std::vector<ShownAd> ShownAds() const;
  void Update(Engine& engine) override;

  // Requests since the previous call, oldest first.
  std::vector<AdRequest> TakeRequests();
  AdSettings& Settings() { return *settings; }

 private:
  struct Showing {
    std::uint64_t id = 0;
    std::string position;
    double endsAt = 0;  // on the unscaled clock
    AdResult result = AdResult::Success;
    Completion onComplete;
    bool shown = false;
  };

  void Record(AdRequest request);
  void Show(const std::string& position);
  void Hide(const std::string& position);
  double Now() const;

  std::shared_ptr<AdSettings> settings;
  std::vector<Showing> showings;
  std::vector<std::string> shown;
  std::vector<std::string> waitingNatives;
  std::map<std::string, Rect> nativeAreas;
  std::vector<AdRequest> requests;
  std::uint64_t nextShowing = 1;
  double clock = 0;
};

}  // namespace Platform
