#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflection/ValueTraits.h"
#include "platform/ui/Vec2.h"

namespace Platform {

class Engine;

// How an ad ended, as the publisher's SDK reports it.
enum class AdResult { NotReady = -1, Success = 0, Failed = 1 };

// The publisher SDK's ad service: ads at named positions agreed with the
// publisher's back end (banners, native ads, interstitials, rewarded
// videos). Completion callbacks come on the main thread, during a later
// frame. The backend installs one in the engine's services; a program may
// replace it.
class AdService {
 public:
  using Completion = std::function<void(AdResult result, const Json& adParameters)>;
  using Started = std::function<void()>;

  virtual ~AdService() = default;

  virtual bool IsReady(const std::string& position) = 0;
  // The back end's rule for a level (1-based).
  virtual bool MayOpen(const std::string& position, int level) = 0;
  virtual void Open(const std::string& position, Completion onComplete = {}, Started onStart = {}) = 0;
  // A native ad drawn by the SDK inside a screen rectangle; the second form
  // waits until the position is ready.
  virtual void OpenNative(const std::string& position, const Rect& area) = 0;
  virtual void OpenNativeWhenReady(const std::string& position, const Rect& area) = 0;
  virtual void Close(const std::string& position) = 0;
  // Banners, native ads and ads being shown now, in the order they opened.
  virtual std::vector<std::string> OpenPositions() const = 0;

  // Once a frame, before the game's own frame work.
  virtual void Update(Engine&) {}

  static AdService& Of(Engine& engine);
  // Replaces the engine's service; install before the first scene asks.
  static void Install(Engine& engine, std::unique_ptr<AdService> service);
};

}  // namespace Platform
