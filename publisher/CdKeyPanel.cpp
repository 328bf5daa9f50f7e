/*
 * Wires the panel's buttons on its first frame: one hides the panel through UIBase, and the other
 * two share a handler with an empty body.
 */
#include "publisher/CdKeyPanel.h"

#include "platform/ui/Button.h"

namespace QXTOOL {

void CdKeyPanel::Reflect(Platform::ClassBuilder<CdKeyPanel>& c) {
  c.Inherit<UIBase>()
      .Field("ButClose", &CdKeyPanel::ButClose)
      .Field("FreeExchange", &CdKeyPanel::FreeExchange)
      .Field("ButExchange", &CdKeyPanel::ButExchange);
}

void CdKeyPanel::OnFirstFrame() {
  // A reference may be unset, so each is tested before its listener is added.
  if (Platform::Button* close = ButClose.Get()) close->onClick.AddListener(this, &CdKeyPanel::Close);
  if (Platform::Button* free = FreeExchange.Get()) free->onClick.AddListener(this, &CdKeyPanel::Exchange);
  if (Platform::Button* exchange = ButExchange.Get()) exchange->onClick.AddListener(this, &CdKeyPanel::Exchange);
}

}  // namespace QXTOOL
