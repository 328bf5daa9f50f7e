#include "publisher/IsAdVideoImage.h"

#include "platform/scene/Node.h"
#include "publisher/IsAdVidieoManager.h"

void IsAdVideoImage::OnFrame() {
  // Without a manager nobody has said no: icons show, as while it asks.
  IsAdVidieoManager* manager = IsAdVidieoManager::Instance();
  bool shown = manager == nullptr || manager->IsSwitch();
  GetNode().SetLocalScale(shown ? Platform::Vec3::One() : Platform::Vec3::Zero());
}
