/*
 * Turns moments of the game into named statistics events with text attributes, and logs most of
 * their values. The registry reaches the one reporter through OnReporter(), and events leave
 * through Send(), which needs a running engine. StartGame() keeps the start time and the engine's
 * serial in static fields; GameFinish() measures from them through getStageTime(), so StartGame()
 * has to come first for the time to be that of the level.
 */
#include "core/TJ.h"

#include <charconv>
#include <cmath>

#include "core/GameManager.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/publisher/StatisticsService.h"

namespace {

constexpr int kLongestStage = 300;

// Shortest text that reads back as the same float, as the log shows it.
std::string Decimal(float value) {
  char buffer[32];
  // The shortest form of a float fits well within 32 characters, so the fallback is a precaution.
  // For 0.1f this gives "0.1", where std::to_string would give "0.100000".
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

int CurrentLevel() {
  GlamDash::GameManager* game = GlamDash::GameManager::Instance();
  // The level counts from 0 and the callers add 1 for the events. Without a game manager the 0
  // makes them report level 1.
  return game != nullptr ? game->currentLevel : 0;
}

// The registry reaches the one reporter through static operations.
template <auto Method, class... Args>
decltype(auto) OnReporter(Args... args) {
  return (TJ::inst().*Method)(args...);
}

}  // namespace

TJ& TJ::inst() {
  // C++ builds a local static once, even if several threads make the first call together.
  static TJ reporter;
  return reporter;
}

void TJ::Reflect(Platform::ClassBuilder<TJ>& c) {
  // Argument types are spelled out because taking a function's address leaves nothing to deduce
  // them from. Text arrives by value and binds to the method's const reference. Default arguments
  // do not apply through a member pointer, so the shop operations have to be given an id.
  c.StaticField("timeStageEnter", &TJ::timeStageEnter)
      .StaticOp("StartGame", &OnReporter<&TJ::StartGame>)
      .StaticOp("GameFinish", &OnReporter<&TJ::GameFinish, int>)
      .StaticOp("app_loading_show", &OnReporter<&TJ::app_loading_show>)
      .StaticOp("app_home_show", &OnReporter<&TJ::app_home_show>)
      .StaticOp("self_Shop_special", &OnReporter<&TJ::self_Shop_special, std::string>)
      .StaticOp("self_Shop_boys", &OnReporter<&TJ::self_Shop_boys, std::string>)
      .StaticOp("self_Shop_outfits", &OnReporter<&TJ::self_Shop_outfits, std::string>)
      .StaticOp("ad_video_ready", &OnReporter<&TJ::ad_video_ready, std::string>)
      .StaticOp("getStageTime", &OnReporter<&TJ::getStageTime>)
      .StaticOp("getStageLevel", &OnReporter<&TJ::getStageLevel>);
}

double TJ::UnscaledNow() {
  Platform::Engine* engine = Platform::Engine::Current();
  return engine != nullptr ? engine->GetTime().unscaledTime : 0;
}

float TJ::StageEnter() {
  Platform::Engine* engine = Platform::Engine::Current();
  // Without the serial check, a start time from an earlier engine would be subtracted from the new
  // engine's clock and give a meaningless level time.
  return engine != nullptr && engine->Serial() == stageRun ? timeStageEnter : 0;
}

void TJ::Send(const std::string& name, const Attributes& attributes) {
  Platform::Engine* engine = Platform::Engine::Current();
  // The event is dropped, not queued, when no engine is running.
  if (engine == nullptr) {
    Platform::Log::Error("statistics event " + name + " not sent: the game is not running");
    return;
  }
  Platform::StatisticsService& service = Platform::StatisticsService::Of(*engine);
  // Events without attributes, such as app_home_show, use the call that takes a name alone.
  if (attributes.empty()) {
    service.SendEvent(name);
  } else {
    service.SendEvent(name, attributes);
  }
}

void TJ::StartGame() {
  timeStageEnter = static_cast<float>(UnscaledNow());
  Platform::Engine* engine = Platform::Engine::Current();
  // Goes together with timeStageEnter: if only the time were stored, StageEnter() would not match
  // the run and would answer 0.
  stageRun = engine != nullptr ? engine->Serial() : 0;
  std::string level = std::to_string(CurrentLevel() + 1);
  Send("self_Start", {{"start", "1"}, {"level", level}});
  Platform::Log::Info("StartGame:" + Decimal(timeStageEnter));
  Platform::Log::Info("StartGame:1");
  Platform::Log::Info("StartGame:" + level);
}

int TJ::getStageTime() const {
  double elapsed = UnscaledNow() - StageEnter();
  // The current rounding mode rounds halves to the even neighbour.
  double rounded = std::nearbyint(elapsed);
  // The limit is tested while the value is still a double, since casting one too large for an int
  // is undefined. In the default rounding mode 2.5 gives 2, 3.5 gives 4, and 412.3 gives 300.
  return rounded >= kLongestStage ? kLongestStage : static_cast<int>(rounded);
}

int TJ::getStageLevel() const { return CurrentLevel() + 1; }

// The values are turned into text once, so the event and the log agree. The start time is left as
// it is: a second call without a new StartGame() measures from the same start.
void TJ::GameFinish(int fail) {
  std::string level = std::to_string(CurrentLevel() + 1);
  std::string result = std::to_string(fail);
  std::string time = std::to_string(getStageTime());
  Send("self_InGame", {{"level", level}, {"result", result}, {"time", time}});
  Platform::Log::Info("GameFinish:" + Decimal(static_cast<float>(UnscaledNow())));
  Platform::Log::Info("GameFinish:" + level);
  Platform::Log::Info("GameFinish:" + result);
  Platform::Log::Info("GameFinish:" + time);
}

void TJ::app_loading_show() { Send("app_loading_show", {}); }

void TJ::app_home_show() { Send("app_home_show", {}); }

void TJ::SendShop(const char* kind, const char* logPrefix, const std::string& id) {
  // The kind becomes the attribute's name: self_Shop_boys("7") sends self_Shop with boys = 7 and
  // logs "self_Shop_boys:7".
  Send("self_Shop", {{kind, id}});
  Platform::Log::Info(std::string(logPrefix) + id);
}

void TJ::self_Shop_special(const std::string& id) { SendShop("special", "self_Shop_special:", id); }

void TJ::self_Shop_boys(const std::string& id) { SendShop("boys", "self_Shop_boys:", id); }

void TJ::self_Shop_outfits(const std::string& id) { SendShop("outfits", "self_Shop_outfits:", id); }

void TJ::ad_video_ready(const std::string& value) {
  Attributes attributes;
  // Only these three positions are reported as ad_pos. With another value the event still goes
  // out, but without attributes.
  if (value == "double_tavo" || value == "shop_tavo" || value == "dj_tavo") {
    attributes["ad_pos"] = value;
    Platform::Log::Info("ad_pos:" + value);
  }
  Send("ad_video_ready", attributes);
}
