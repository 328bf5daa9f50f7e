#pragma once

#include <string>

namespace Platform {

// A scene loading in the background. Progress climbs to 0.9 while activation
// is held back; once activation is allowed the scene replaces the current one
// at the end of a frame and the operation is done (progress 1).
class AsyncOperation {
 public:
  explicit AsyncOperation(std::string sceneName) : sceneName(std::move(sceneName)) {}

  float Progress() const { return progress; }
  bool IsDone() const { return done; }
  bool AllowSceneActivation() const { return allowActivation; }
  void SetAllowSceneActivation(bool allow) { allowActivation = allow; }
  const std::string& SceneName() const { return sceneName; }

 private:
  friend class Engine;
  std::string sceneName;
  float progress = 0;
  bool done = false;
  bool allowActivation = true;
};

}  // namespace Platform
