#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace QXTOOL {

// The publisher shell. For now only its channel switches, which ask the
// platform's activity and the publisher SDK again at every read.
class UIManager : public Platform::Component {
 public:
  static bool IsDebug();
  static bool IsOppo();
  static bool IsPengCe();
  // The customer-service line of the channel: "反馈邮箱:" and the e-mail
  // address, "客服QQ:" and the contact number, or empty.
  static std::string IsEmial();
};

}  // namespace QXTOOL
