// One automation request line as any bytes, against a running game. Requests
// that would run the game for long (many frames, game or real seconds) or end
// it are left out: they cost time, not coverage.
#include <memory>

#include "FuzzSupport.h"
#include "app/AutomationWiring.h"
#include "app/GameApp.h"
#include "platform/automation/AutomationServer.h"

namespace {

bool TooSlow(const Platform::Json& request) {
  if (!request.is_object()) return false;
  const auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string()) return false;
  const std::string name = cmd->get<std::string>();
  if (name == "restart" || name == "quit") return true;
  if (name != "step" && name != "advance" && name != "wait_for" && name != "drag") return false;
  for (const char* field : {"frames", "seconds", "timeout"}) {
    const auto value = request.find(field);
    if (value != request.end() && value->is_number() && value->get<double>() > 0.05) return true;
  }
  return name == "wait_for" && !request.contains("timeout");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static GlamDash::AutomationWiring* wiring = new GlamDash::AutomationWiring(nullptr);
  static Platform::Automation::AutomationServer* server = [] {
    GlamDash::GameOptions options;
    options.dataDir = GlamDashFuzz::Scratch() / "game";
    options.seed = 1;
    options.deterministic = true;
    return new Platform::Automation::AutomationServer({1, "headless"},
                                                       [options] { return GlamDash::StartGame(options); },
                                                       GlamDash::ResetProcessState, wiring->Probes());
  }();
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (line.find('\n') != std::string::npos) return 0;
  const Platform::Json request = Platform::Json::parse(line, nullptr, false);
  if (!request.is_discarded() && TooSlow(request)) return 0;
  server->HandleLine(line);
  Platform::Log::TakeLines();
  return 0;
}
