/*
 * Sets up the chest room's two controls and drops the cross-promotion when the room opens, then
 * asks for it again when the room closes.
 */
#include "screens/ChestsPanel.h"

#include "platform/scene/SceneObject.h"
#include "publisher/AdManager.h"
#include "screens/ScreenServices.h"

void ChestsPanel::Reflect(Platform::ClassBuilder<ChestsPanel>& c) {
  c.Field("OpenMore", &ChestsPanel::OpenMore).Field("ContinueButton", &ChestsPanel::ContinueButton);
}

void ChestsPanel::OnEnable() {
  // Asked once per opening: a video that becomes ready later does not bring the control up.
  bool ready = QXTOOL::AdManager::Instance().IsAdReady("dj_tavo");
  if (Platform::SceneObject* more = OpenMore.Get()) more->SetActive(ready);
  GlamDash::ScreenServices::SetHT(false);
  if (Platform::SceneObject* leave = ContinueButton.Get()) leave->SetActive(true);
}

void ChestsPanel::OnDisable() { GlamDash::ScreenServices::SetHT(true); }
