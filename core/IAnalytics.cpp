#include "core/IAnalytics.h"

#include "core/BusSystem.h"

namespace GlamDash {

void NoAnalytics::OnEnable() {
  BusSystem::OnNewLevelStart.Subscribe(this, &NoAnalytics::HandleLevelStart);
  BusSystem::OnLevelDone.Subscribe(this, &NoAnalytics::HandleLevelDone);
}

void NoAnalytics::OnDisable() {
  BusSystem::OnNewLevelStart.Unsubscribe(this, &NoAnalytics::HandleLevelStart);
  BusSystem::OnLevelDone.Unsubscribe(this, &NoAnalytics::HandleLevelDone);
}

}  // namespace GlamDash
