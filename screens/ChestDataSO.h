#pragma once

#include <string>
#include <vector>

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"

// The chest room's pictures, by sprite name: the rare skins (indexed like
// the shop manager's rare-skin index: entry i is the skin with ID i + 1)
// and the cash, diamond and key pictures. Also used by the flying pickups.
class ChestDataSO : public Platform::Component {
 public:
  std::vector<std::string> rareSpriteList;
  std::string cashSprite;
  std::string diamondSprite;
  std::string keySprite;

  // The picture of rare skin `index`, or empty (logged) when the list has
  // no such entry.
  std::string RareSprite(int index) const;

  static void Reflect(Platform::ClassBuilder<ChestDataSO>& c);
};
