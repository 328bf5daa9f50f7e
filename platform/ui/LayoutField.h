#pragma once

#include <utility>

namespace Platform {

class Component;

// Tells the engine's user interface that a widget of a shown object changed
// how it sizes or places rectangles (UiSystem::LayoutChanged).
void TellLayoutChanged(const Component& widget);
// The same for a widget being shown, hidden, added or taken away, which
// matters to its parent even while the object is no longer shown.
void TellLayoutShownOrHidden(const Component& widget);

// A widget's setter: the layout hears of a value that really changed.
template <class V>
void SetLayoutField(const Component& widget, V& field, V value) {
  if (field == value) return;
  field = std::move(value);
  TellLayoutChanged(widget);
}

}  // namespace Platform
