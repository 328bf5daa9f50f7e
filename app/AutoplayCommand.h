#pragma once

#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

namespace GlamDash {

// The bot-driven commands of the program:
//   --autoplay N [--policy good|idle|random|bad] [--seed S] [--seeds K]
//                [--data-dir DIR] [--record FILE]
//   --check-levels [FILE...]
//   --replay FILE
// The exit code when the arguments name one of them; nothing otherwise, and
// the program goes on with its other modes.
std::optional<int> RunToolCommand(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace GlamDash
