/*
 * Subscribes the do-nothing analytics to level starts and ends when its component is enabled.
 */
#include "core/IAnalytics.h"

#include "core/BusSystem.h"

namespace GlamDash {

void NoAnalytics::OnEnable() {
  subscriptions.Add(BusSystem::OnNewLevelStart, this, &NoAnalytics::HandleLevelStart);
  subscriptions.Add(BusSystem::OnLevelDone, this, &NoAnalytics::HandleLevelDone);
}

}  // namespace GlamDash
