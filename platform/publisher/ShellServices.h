#pragma once

#include <memory>

namespace Platform {

class Engine;

// The publisher SDK's services around the game, as the shell and its panels
// use them: the exit and store service (the platform's own exit dialog, the
// more-games page), the core service's pages and debug dialog, and the tool
// service that quits the application. The backend installs them in the
// engine's services; a program may replace them.
class ShellServices {
 public:
  virtual ~ShellServices() = default;

  // Whether the platform shows an exit dialog of its own on the back key.
  virtual bool HasOwnExitDialog() = 0;
  virtual void OpenExitDialog() = 0;
  // Whether a more-games button is wanted, and its page.
  virtual bool WantsMoreGames() = 0;
  virtual void OpenMoreGames() = 0;

  virtual void OpenUserAgreement() = 0;
  virtual void OpenPrivacyPolicy() = 0;
  virtual void ShowDebugDialog() = 0;

  // Ends the application; on a phone it does not come back.
  virtual void QuitApplication() = 0;

  // True where no SDK draws the native ads, so their slots show a
  // placeholder picture instead (the desktop).
  virtual bool ShowsAdPlaceholders() const { return false; }

  static ShellServices& Of(Engine& engine);
  // Replaces the engine's services; install before the first scene asks.
  static void Install(Engine& engine, std::unique_ptr<ShellServices> services);
};

}  // namespace Platform
