#pragma once

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// An analytics back end on the game manager's object, initialised on its
// first frame.
class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void Initialize() = 0;
};

// The analytics the game ships with: listens to level starts and ends and
// does nothing with them.
class NoAnalytics : public Platform::Component, public IAnalytics {
 public:
  void Initialize() override {}
  void HandleLevelStart() {}
  void HandleLevelDone(bool /*isWin*/) {}

  static void Reflect(Platform::ClassBuilder<NoAnalytics>& c) { c.Op("Initialize", &NoAnalytics::Initialize); }

 protected:
  void OnEnable() override;
};

}  // namespace GlamDash
