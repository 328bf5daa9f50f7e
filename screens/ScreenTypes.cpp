/*
 * Ties each screen component class to the string name it is registered under, in a single pass
 * over the registry.
 */
#include "screens/ScreenTypes.h"

#include "screens/ChestDataSO.h"
#include "screens/ChestItem.h"
#include "screens/ChestsPanel.h"
#include "screens/Lose.h"
#include "screens/MainMenu.h"
#include "screens/PanelSwitch.h"
#include "screens/SettingsPanel.h"
#include "screens/UIManager.h"
#include "screens/Win.h"

namespace GlamDash {

void RegisterScreenTypes(Platform::TypeRegistry& registry) {
  // The name carries the namespace because the publisher shell has a UIManager of its own,
  // "QXTOOL.UIManager"; the two must stay distinct.
  registry.RegisterComponent<UIManager>("GlamDash.UIManager");
  registry.RegisterComponent<Win>("Win");
  registry.RegisterComponent<Lose>("Lose");
  registry.RegisterComponent<ChestDataSO>("ChestDataSO");
  registry.RegisterComponent<ChestItem>("ChestItem");
  registry.RegisterComponent<ChestsPanel>("ChestsPanel");
  registry.RegisterComponent<MainMenu>("MainMenu");
  registry.RegisterComponent<SettingsPanel>("SettingsPanel");
  registry.RegisterComponent<PanelSwitch>("GlamDash.PanelSwitch");
}

}  // namespace GlamDash
