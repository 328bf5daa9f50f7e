/*
 * Shows the free-video entry on enable only if its video is ready then, and does nothing without
 * an entry.
 */
#include "shop/Shop.h"

#include "platform/scene/SceneObject.h"
#include "publisher/AdManager.h"

namespace GlamDash {

void Shop::Reflect(Platform::ClassBuilder<Shop>& c) { c.Field("Free", &Shop::Free); }

void Shop::OnEnable() {
  Platform::SceneObject* free = Free.Get();
  if (free == nullptr) return;
  free->SetActive(QXTOOL::AdManager::Instance().IsAdReady("shop_tavo"));
}

}  // namespace GlamDash
