#pragma once

#include <functional>
#include <string>

#include "platform/reflection/ValueTraits.h"

namespace Platform {
class Engine;
}

namespace Platform::Automation {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct TouchRequest {
  TouchPhase phase = TouchPhase::Began;
  float x = 0;
  float y = 0;
  int finger = 0;
};

struct KeyRequest {
  std::string key;  // Back, B, N, D or T
  bool press = true;
};

// One `ads` command, checked: either a scripted outcome for a position from
// now on, or the lowest level at which interstitials may open.
struct AdScript {
  bool setsGate = false;
  int gate = 0;
  Json position;  // as the request gave it: a name or a number
  std::string outcome;  // ready, not_ready, fail or success
  double delay = 0;
};

// The game-side sources and drivers of the automation interface. The
// server knows no game code: the program fills in what the game wires, and
// a command whose member is left empty answers `unsupported`, naming what
// is missing.
//
// Lists are drained: each call returns what happened since the previous
// call, oldest first, already in the shape the reply uses. Drivers return
// an empty string when done, or why they refuse (answered as bad_request).
struct AutomationProbes {
  // After every start of the game (the first and each restart), and just
  // before its engine goes: for sources that hook into one engine.
  std::function<void(Engine&)> engineStarted;
  std::function<void(Engine&)> engineStopping;

  std::function<Json()> takeEvents;      // [{"event", "args"}]
  std::function<Json()> takeStats;       // [{"name", "attributes"}]
  std::function<Json()> takeSounds;      // [{"source", "what", "clip", "loop"}]
  std::function<Json()> takeVibrations;  // ["short" | "error"]
  std::function<Json()> takeAdState;     // {"open": [...], "requests": [...]}
  std::function<Json()> takeShellRequests;  // [{"op", "page"}]

  std::function<std::string(const AdScript&)> scriptAds;
  // Names and kinds are checked; the provider keeps the answers for the
  // whole process, across restarts.
  std::function<std::string(const Json& answers)> setPlatformAnswers;
  // Queued; seen by the next frame.
  std::function<std::string(const TouchRequest&)> touch;
  std::function<std::string(const KeyRequest&)> key;
  // Whether the game has quit itself (the publisher SDK's quit); checked
  // after every reply, and the session then ends in order.
  std::function<bool(Engine&)> gameQuit;
};

}  // namespace Platform::Automation
