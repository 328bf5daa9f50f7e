/*
 * Passes a component's requests on to its owner and the engine; only SetEnabled also works before
 * the component is attached.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"

namespace Platform {

Node& Component::GetNode() const { return owner->GetNode(); }

Engine& Component::GetEngine() const { return owner->GetEngine(); }

void Component::SetEnabled(bool value) {
  // Setting the current value again ends here, so the engine hears of real changes alone.
  if (enabled == value) return;
  enabled = value;
  if (owner == nullptr) return;  // not attached yet
  // The flag already holds its new value here.
  GetEngine().OnComponentEnabledChanged(*this);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
  return GetEngine().StartSequence(*this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle handle) { GetEngine().StopSequence(handle); }

void Component::StopAllSequences() { GetEngine().StopSequencesOf(*this); }

std::string Component::TypeName() const {
  if (const ClassInfo* info = GetEngine().Types().ClassOf(*this)) return info->name;
  return typeid(*this).name();
}

}  // namespace Platform
