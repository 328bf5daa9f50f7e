#pragma once

#include <vector>

#include "platform/ui/Vec2.h"

namespace Platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// What a backend (or a script) reports of one finger. Positions are screen
// pixels, origin at the lower left.
struct TouchEvent {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

// The keys the game listens to: the phone's back key and the developer keys.
enum class KeyCode { Back, B, N, D, T };

struct KeyEvent {
  KeyCode key = KeyCode::Back;
  bool press = true;
};

// Everything a backend saw since it was last asked, oldest first.
struct InputFrame {
  std::vector<TouchEvent> touches;
  std::vector<KeyEvent> keys;
  Vec2 screenSize;  // zero: unchanged
  bool quitRequested = false;

  void Clear() {
    touches.clear();
    keys.clear();
    screenSize = {};
    quitRequested = false;
  }
};

}  // namespace Platform
