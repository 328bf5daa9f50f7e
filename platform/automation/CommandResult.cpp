/*
 * Maps the error codes to the texts that stand for them in the protocol.
 */
#include "platform/automation/CommandResult.h"

namespace Platform::Automation {

const char* ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::BadRequest: return "bad_request";
    case ErrorCode::NotFound: return "not_found";
    case ErrorCode::Ambiguous: return "ambiguous";
    case ErrorCode::NotInteractable: return "not_interactable";
    case ErrorCode::Timeout: return "timeout";
    case ErrorCode::Unsupported: return "unsupported";
    case ErrorCode::Failed: return "failed";
  }
  // Reached only by a value outside the enum, since each named code returns above.
  return "failed";
}

}  // namespace Platform::Automation
