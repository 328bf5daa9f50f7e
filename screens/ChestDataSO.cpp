/*
 * Holds the reward pictures by sprite name and answers an index outside the rare-skin list with an
 * empty name and a logged error.
 */
#include "screens/ChestDataSO.h"

#include "platform/diagnostics/Log.h"
#include "platform/scene/SceneObject.h"

void ChestDataSO::Reflect(Platform::ClassBuilder<ChestDataSO>& c) {
  c.Field("rareSpriteList", &ChestDataSO::rareSpriteList)
      .Field("cashSprite", &ChestDataSO::cashSprite)
      .Field("diamondSprite", &ChestDataSO::diamondSprite)
      .Field("keySprite", &ChestDataSO::keySprite);
}

std::string ChestDataSO::RareSprite(int index) const {
  // With three entries, 0 to 2 pass, while -1 and 3 are refused.
  if (index < 0 || index >= static_cast<int>(rareSpriteList.size())) {
    Platform::Log::Error("ChestDataSO on " + Object().Path() + ": no rare-skin picture " + std::to_string(index) +
                         " (the list has " + std::to_string(rareSpriteList.size()) + ")");
    return {};
  }
  return rareSpriteList[index];
}
