#pragma once

#include <string>

#include "platform/reflection/ValueTraits.h"

namespace Platform::Automation {

// The error codes of the automation protocol; their names are fixed.
enum class ErrorCode { BadRequest, NotFound, Ambiguous, NotInteractable, Timeout, Unsupported, Failed };

const char* ErrorCodeName(ErrorCode code);

// What one command produced: a value, or an error code with a message.
struct CommandResult {
  bool ok = true;
  Json value;
  ErrorCode code = ErrorCode::Failed;
  std::string message;

  static CommandResult Ok(Json value = nullptr) { return {true, std::move(value), ErrorCode::Failed, {}}; }
  static CommandResult Error(ErrorCode code, std::string message) {
    return {false, nullptr, code, std::move(message)};
  }
  static CommandResult BadRequest(std::string message) { return Error(ErrorCode::BadRequest, std::move(message)); }
};

}  // namespace Platform::Automation
