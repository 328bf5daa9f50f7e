#pragma once

#include <map>
#include <string>
#include <typeindex>

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace QXTOOL {

class UIBase;

// The publisher shell, above the publisher's panels. It registers the
// panels below it by type when it is created, so any part of the game shows
// or hides one by naming its type; it opens the banner on its first frame;
// it answers the back key (the platform's exit dialog, or the game's own
// exit panel with the exit interstitial) and, in debug builds only, the
// developer keys. Its static switches ask the platform's activity and the
// publisher SDK again at every read.
class UIManager : public Platform::Component {
 public:
  // One registered panel per panel type.
  std::map<std::type_index, Platform::Ref<UIBase>> DicUIPanel;
  // True while the game's own exit panel is up.
  bool _isQuit = false;

  // The shell, set when it is created; null while there is none.
  static UIManager* Inst();

  bool IsQuit() const { return _isQuit; }
  void SetIsQuit(bool value) { _isQuit = value; }

  // The registered panel of t's type (or of the type named); a type with no
  // registered panel is ignored.
  void Show(const UIBase& t);
  void Hide(const UIBase& t);
  void Show(std::type_index type);
  void Hide(std::type_index type);
  template <class T>
  void Show() {
    Show(typeid(T));
  }
  template <class T>
  void Hide() {
    Hide(typeid(T));
  }
  // Whether a panel other than the exit, native-ad and code panels shows.
  bool GetIsHut() const;

  void ButUserAgreement();
  void ButPrivacyPolicy();

  static bool IsDebug();
  static bool IsOppo();
  static bool IsPengCe();
  // The customer-service line of the channel: "反馈邮箱:" and the e-mail
  // address, "客服QQ:" and the contact number, or empty.
  static std::string IsEmial();

  static void Reflect(Platform::ClassBuilder<UIManager>& c);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  void RegisterPanels();
  void ShowByName(const std::string& className);
  void HideByName(const std::string& className);
  bool TypeNamed(const std::string& className, std::type_index& out) const;
  void BackKey();
  // Developer keys act in debug builds only: on a desktop keyboard one stray
  // D would wipe the player's progress.
  bool DeveloperKey(const char* key);
  void LogAudioPause();

  inline static Platform::Ref<UIManager> inst;
};

}  // namespace QXTOOL
