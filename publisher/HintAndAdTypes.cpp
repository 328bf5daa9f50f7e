/*
 * Adds the hint and ad types to the registry under fixed names. Three names carry a namespace
 * prefix and two do not, and a lookup must use the same spelling.
 */
#include "publisher/HintAndAdTypes.h"

#include "core/GameTypeNames.h"
#include "core/TJ.h"
#include "publisher/AdManager.h"
#include "publisher/AdsManager.h"
#include "screens/HintPanel.h"
#include "shop/RVButton.h"

namespace GlamDash {

void RegisterHintAndAdTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<HintPanel>("HintPanel");
  registry.RegisterStatic<TJ>("TJ");
  registry.RegisterStatic<QXTOOL::AdManager>("QXTOOL.AdManager");
  registry.RegisterComponent<AdsManager>("GlamDash.AdsManager");
  registry.RegisterComponent<RVButton>("GlamDash.RVButton");
}

}  // namespace GlamDash
