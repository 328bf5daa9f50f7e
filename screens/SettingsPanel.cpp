/*
 * Prepares the settings screen in one pass on its first frame: the more-games button is shown and
 * wired, or hidden, by the answer from ScreenServices, and the contact label is then filled from
 * the publisher's UIManager.
 */
#include "screens/SettingsPanel.h"

#include "platform/diagnostics/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "publisher/UIManager.h"
#include "screens/ScreenServices.h"

void SettingsPanel::Reflect(Platform::ClassBuilder<SettingsPanel>& c) {
  c.Field("Emial", &SettingsPanel::Emial).Field("Gdjc", &SettingsPanel::Gdjc);
}

void SettingsPanel::OpenMoreGames() {
  Platform::Log::Info("更多精彩");
  GlamDash::ScreenServices::OpenMoreGames();
}

void SettingsPanel::OnFirstFrame() {
  Platform::Button* moreGames = Gdjc.Get();
  bool wanted = GlamDash::ScreenServices::MoreGamesWanted();
  if (moreGames != nullptr) {
    moreGames->Object().SetActive(wanted);
    // Only a button that shows gets the listener; OpenMoreGames is static, so the listener keeps
    // no pointer to this panel.
    if (wanted) moreGames->onClick.AddListener(&SettingsPanel::OpenMoreGames);
  }
  Platform::SceneObject* contact = Emial.Get();
  Platform::Text* line = contact != nullptr ? contact->GetComponent<Platform::Text>() : nullptr;
  if (line == nullptr) {
    Platform::Log::Warning("SettingsPanel on " + Object().Path() + ": no contact label");
    return;
  }
  line->SetText(QXTOOL::UIManager::IsEmial());
}
