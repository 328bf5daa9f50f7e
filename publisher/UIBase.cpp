/*
 * Shows and hides a panel through its node's scale, and sets the global time scale and the
 * native-ad slots to match. Hiding asks the shell whether another counted panel is still up before
 * it resumes anything.
 */
#include "publisher/UIBase.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "publisher/UIManager.h"
#include "publisher/YuansHTPanel.h"

namespace QXTOOL {

void UIBase::Reflect(Platform::ClassBuilder<UIBase>& c) {
  c.Op("Show", &UIBase::Show).Op("Hide", &UIBase::Hide).Property<bool>("IsShown", [](UIBase& self) {
    return self.IsShown();
  });
}

bool UIBase::IsShown() const {
  const Platform::Vec3& scale = GetNode().LocalScale();
  return scale.x != 0 || scale.y != 0 || scale.z != 0;
}

void UIBase::Show() {
  GetEngine().SetTimeScale(0);
  GetNode().SetLocalScale(Platform::Vec3::One());
  if (WantsNativeAd()) YuansHTPanel::Switch(&YuansHTPanel::SetYuans, true);
  YuansHTPanel::Switch(&YuansHTPanel::SetHT, false);
}

void UIBase::Hide() {
  // The scale must reach zero before GetIsHut is asked; otherwise this panel would count itself as
  // shown and the game would stay paused.
  GetNode().SetLocalScale(Platform::Vec3::Zero());
  UIManager* shell = UIManager::Inst();
  if (shell != nullptr && shell->GetIsHut()) return;
  GetEngine().SetTimeScale(1);
  YuansHTPanel::Switch(&YuansHTPanel::SetYuans, false);
  YuansHTPanel::Switch(&YuansHTPanel::SetHT, true);
}

}  // namespace QXTOOL
