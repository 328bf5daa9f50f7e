#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Automation {

// The regular expressions of `find`'s name: the ECMAScript forms a script
// uses to pick names (literals, ., classes, \d \w \s, groups, |, ^ $, * + ?
// {m,n}), matched by simulating all alternatives at once, so the time is
// linear in the name and nothing recurses on the name or on the pattern's
// repetitions. Backreferences and lookarounds are refused. Patterns are
// bounded in length and nesting, so no request can exhaust the stack or
// the memory.
class NamePattern {
 public:
  static constexpr std::size_t kLongestPattern = 1000;
  static constexpr int kDeepestNesting = 50;
  static constexpr std::size_t kLargestProgram = 20000;

  static std::optional<NamePattern> Compile(const std::string& pattern, std::string& error);
  // Whole-name match, as std::regex_match.
  bool Matches(const std::string& name) const;

  struct Range {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
  };
  struct CharSet {
    std::vector<Range> ranges;
    bool negated = false;
    bool Contains(std::uint32_t point) const;
  };
  enum class OpCode : std::uint8_t { Char, Split, Jump, AssertStart, AssertEnd, Match };
  struct Instruction {
    OpCode op = OpCode::Match;
    std::uint32_t set = 0;  // Char: index into sets
    std::uint32_t x = 0;    // Split, Jump
    std::uint32_t y = 0;    // Split
  };

 private:
  std::vector<CharSet> sets;
  std::vector<Instruction> program;

  friend class NamePatternCompiler;
};

}  // namespace Platform::Automation
