#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/automation/MemberAccess.h"
#include "platform/automation/TargetResolver.h"
#include "platform/automation/WidgetActions.h"
#include "platform/scene/Engine.h"

namespace GlamDash {

// The game's own screens as a player's finger meets them: the controls the
// screen controller (GlamDash.UIManager) names, pressed through the same
// click the automation interface has.
class AutoplayScreens {
 public:
  explicit AutoplayScreens(Platform::Engine& engine)
      : engine(engine), resolver(engine), widgets(engine, members) {}

  // Whether the scene has the screens at all.
  bool Present() const;
  // The path of the object a field of the screen controller names, or of
  // a field of the first component of that class ("Lose",
  // "StartButton"); empty when there is none.
  std::string PathOf(const std::string& component, const std::string& field) const;
  // Presses the control at that path; false while it is hidden or does not
  // take presses.
  bool Click(const std::string& path) const;
  bool Shown(const std::string& path) const;

  static constexpr const char* kController = "GlamDash.UIManager";

 private:
  // The first instance of a registered class in the loaded scenes, as the
  // automation's component search finds it, kept while it lives: the bot
  // asks several times a frame.
  Platform::Component* FirstOf(const std::string& className, const Platform::ClassInfo*& info) const;

  struct Found {
    std::uint64_t version = 0;
    Platform::HandleId component;
  };
  mutable std::map<std::string, Found, std::less<>> firstOf;
  Platform::Engine& engine;
  Platform::Automation::MemberAccess members;
  Platform::Automation::TargetResolver resolver;
  Platform::Automation::WidgetActions widgets;
};

}  // namespace GlamDash
