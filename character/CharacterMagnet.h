#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Sequence.h"
#include "platform/reflection/TypeRegistry.h"

// Pulls diamonds within reach towards the heroine while every worn item is
// good. The node's scale sets the reach: 6 × scale wide on each axis.
class CharacterMagnet : public Platform::Component {
 public:
  static constexpr float kReachPerScale = 3;  // half-extent of the pull box
  static constexpr float kPullSeconds = 0.5f;

  Platform::SequenceHandle magnetCor;

  bool IsPulling() const;

  static void Reflect(Platform::ClassBuilder<CharacterMagnet>& c);

 protected:
  void OnEnable() override;

 private:
  void HandleMagnetActivate();
  void HandleMagnetDeactivate();
  Platform::Sequence Pull();
  void PullOnce();
};
