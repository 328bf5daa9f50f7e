#pragma once

#include <map>
#include <string>

#include "platform/reflection/TypeRegistry.h"

// Builds the statistics events the publisher wants: the home screen, the
// start and end of every level with its time, the shop's gains and the
// videos found ready. The publisher SDK's statistics service sends them.
class TJ {
 public:
  // Seconds on the unscaled clock at which the running level started; 0
  // until a level starts in this run of the game.
  inline static float timeStageEnter = 0;

  // The one reporter, made on first use.
  static TJ& inst();

  void StartGame();
  // 0 won, 1 lost.
  void GameFinish(int fail);
  void app_loading_show();
  void app_home_show();
  void self_Shop_special(const std::string& id = "");
  void self_Shop_boys(const std::string& id = "");
  void self_Shop_outfits(const std::string& id = "");
  void ad_video_ready(const std::string& value);

  // Whole seconds since the level started (halves to even), at most 300.
  int getStageTime() const;
  int getStageLevel() const;

  static void Reflect(Platform::ClassBuilder<TJ>& c);

 private:
  using Attributes = std::map<std::string, std::string>;

  static double UnscaledNow();
  // timeStageEnter, unless it was set in an earlier run (a restarted engine).
  static float StageEnter();
  static void Send(const std::string& name, const Attributes& attributes);
  void SendShop(const char* kind, const char* logPrefix, const std::string& id);

  // The run of the game (engine) timeStageEnter belongs to.
  inline static unsigned stageRun = 0;
};
