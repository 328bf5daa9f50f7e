#pragma once

#include "platform/scene/Component.h"

// On every video icon: hides it (scale 0) while the video-icon switch is off.
class IsAdVideoImage : public Platform::Component {
 protected:
  void OnFrame() override;
};
