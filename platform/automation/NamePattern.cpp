/*
 * Compiles a regular expression into a small program and runs it against whole names. The compiler
 * decodes the pattern to code points, builds a node tree by recursive descent and then emits
 * instructions from the tree; character sets go into the result while parsing. The first problem
 * found is kept and a null node is passed up, so nothing is emitted for a pattern that failed to
 * parse. Matches reads a name one code point at a time and tracks all live program positions
 * together, so it does not backtrack.
 */
#include "platform/automation/NamePattern.h"

#include <memory>
#include <utility>

namespace Platform::Automation {

namespace {

// Upper limit for a number inside {n,m}; the size of the whole program is limited separately.
constexpr int kLargestCount = 1000;

// Code points of UTF-8 text; a stray byte stands for itself.
std::vector<std::uint32_t> CodePoints(const std::string& text) {
  std::vector<std::uint32_t> points;
  points.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the first byte give the number of bytes that follow. A byte that cannot
    // start a sequence gets -1.
    const int extra =
        lead < 0x80 ? 0 : (lead & 0xe0) == 0xc0 ? 1 : (lead & 0xf0) == 0xe0 ? 2 : (lead & 0xf8) == 0xf0 ? 3 : -1;
    // Keeps the payload bits of the first byte: 5, 4 or 3 of them for 1, 2 or 3 following bytes.
    // For the bytes c3 a9, c3 leaves 3, and 3 << 6 | 0x29 gives 0xe9.
    std::uint32_t point = extra <= 0 ? lead : lead & (0x3fu >> extra);
    // False when the text ends inside the sequence, which also keeps the loop below from reading
    // past the end.
    bool whole = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; whole && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      whole = (next & 0xc0) == 0x80;
      point = point << 6 | (next & 0x3f);
    }
    if (!whole) {
      // Only the first byte is used up, so the bytes after a broken sequence are decoded afresh.
      points.push_back(lead);
      ++i;
      continue;
    }
    points.push_back(point);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return points;
}

// One part of the parsed pattern. set is an index into the pattern's sets and matters only for
// Set; min and max matter only for Repeat, which has exactly one child.
struct Node {
  enum class Kind { Empty, Set, Start, End, Concat, Alternation, Repeat };
  Kind kind = Kind::Empty;
  std::uint32_t set = 0;
  std::vector<std::unique_ptr<Node>> children;
  int min = 0;
  int max = 0;  // -1: no upper bound
};

}  // namespace

bool NamePattern::CharSet::Contains(std::uint32_t point) const {
  bool inside = false;
  for (const Range& range : ranges) {
    if (point >= range.low && point <= range.high) {
      inside = true;
      break;
    }
  }
  // Both ends of a range are included. With no ranges, a plain set matches nothing and a negated
  // one matches every point.
  return inside != negated;
}

// Serves one pattern: Compile parses from the cursor and writes straight into out, which must
// outlive this object. After a failure out may be partly filled, so the caller has to drop it.
class NamePatternCompiler {
 public:
  NamePatternCompiler(const std::string& pattern, NamePattern& out) : text(CodePoints(pattern)), out(out) {}

  bool Compile(std::string& error) {
    std::unique_ptr<Node> root = ParseAlternation(0);
    // The top level stops early only at a ) that no group has opened, so leftover text means
    // exactly that.
    if (root != nullptr && at < text.size()) Fail("unmatched )");
    if (!problem.empty()) {
      error = problem;
      return false;
    }
    Emit(*root, 0);
    // Has to be the last instruction: the emitted code falls through to it, and it keeps pc + 1 in
    // range for the instructions before it.
    Add({NamePattern::OpCode::Match});
    // Emit stops early once the limit is passed and can leave jump targets unset, so such a
    // program must be refused here and never run.
    if (out.program.size() > NamePattern::kLargestProgram) {
      error = "the pattern repeats too much (over " + std::to_string(NamePattern::kLargestProgram) + " steps)";
      return false;
    }
    return true;
  }

 private:
  using OpCode = NamePattern::OpCode;

  // Later problems do not replace the first. The null result lets a parse method report and return
  // in one statement.
  std::unique_ptr<Node> Fail(const std::string& why) {
    if (problem.empty()) problem = why;
    return nullptr;
  }

  bool More() const { return at < text.size(); }
  std::uint32_t Peek() const { return text[at]; }

  std::unique_ptr<Node> ParseAlternation(int depth) {
    // Depth grows by one per group. The bound protects the stack here and in Emit, which recurses
    // over the same nesting.
    if (depth > NamePattern::kDeepestNesting) {
      return Fail("the pattern nests more than " + std::to_string(NamePattern::kDeepestNesting) + " groups deep");
    }
    auto alternation = std::make_unique<Node>();
    alternation->kind = Node::Kind::Alternation;
    while (true) {
      std::unique_ptr<Node> branch = ParseConcat(depth);
      if (branch == nullptr) return nullptr;
      alternation->children.push_back(std::move(branch));
      if (!More() || Peek() != '|') break;
      ++at;
    }
    // A single branch is returned without the wrapper, so it costs no Split or Jump.
    if (alternation->children.size() == 1) return std::move(alternation->children.front());
    return alternation;
  }

  std::unique_ptr<Node> ParseConcat(int depth) {
    auto concat = std::make_unique<Node>();
    concat->kind = Node::Kind::Concat;
    while (More() && Peek() != '|' && Peek() != ')') {
      std::unique_ptr<Node> atom = ParseAtom(depth);
      if (atom == nullptr) return nullptr;
      atom = ParseQuantifiers(std::move(atom));
      if (atom == nullptr) return nullptr;
      concat->children.push_back(std::move(atom));
    }
    // An empty branch gives a Concat without children, which emits nothing; that is how "a|" also
    // matches the empty name.
    return concat;
  }

  // Wraps the atom once per quantifier, so they can be stacked: "a{2}{3}" becomes a Repeat inside
  // a Repeat and needs six a's.
  std::unique_ptr<Node> ParseQuantifiers(std::unique_ptr<Node> atom) {
    while (More()) {
      int min = 0;
      int max = 0;
      const std::uint32_t c = Peek();
      if (c == '*') {
        min = 0, max = -1;
        ++at;
      } else if (c == '+') {
        min = 1, max = -1;
        ++at;
      } else if (c == '?') {
        min = 0, max = 1;
        ++at;
      } else if (c == '{' && ParseCount(min, max)) {
      } else {
        // A { that does not start a valid count ends up here too. The cursor still stands on it,
        // so ParseAtom reads it next as an ordinary character.
        break;
      }
      // ParseCount also returns true for a well-formed count with bad numbers, so its problem has
      // to be picked up here.
      if (!problem.empty()) return nullptr;
      // Only a bare anchor is refused. In "(^)*" the group yields a Concat, which may be repeated.
      if (atom->kind == Node::Kind::Start || atom->kind == Node::Kind::End) return Fail("nothing to repeat");
      // A lazy repetition matches the same whole names.
      if (More() && Peek() == '?') ++at;
      auto repeat = std::make_unique<Node>();
      repeat->kind = Node::Kind::Repeat;
      repeat->min = min;
      repeat->max = max;
      repeat->children.push_back(std::move(atom));
      atom = std::move(repeat);
    }
    return atom;
  }

  // {n}, {n,}, {n,m}; anything else leaves '{' a literal.
  bool ParseCount(int& min, int& max) {
    // Reads ahead with its own cursor; at moves only once the closing brace is found, so a false
    // return leaves the pattern position unchanged.
    std::size_t i = at + 1;
    auto number = [&](int& value) {
      const std::size_t start = i;
      long long read = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Holding the value at 1001 prevents overflow on long digit runs and still marks it as too
        // large: 99999 reads as 9, 99, 999, 1001, 1001.
        read = std::min<long long>(read * 10 + (text[i] - '0'), kLargestCount + 1);
        ++i;
      }
      value = static_cast<int>(read);
      return i > start;
    };
    if (!number(min)) return false;
    max = min;
    if (i < text.size() && text[i] == ',') {
      ++i;
      // "{3,}" has no digits after the comma, which means no upper bound; "{3}" keeps max equal to
      // min.
      if (!number(max)) max = -1;
    }
    if (i >= text.size() || text[i] != '}') return false;
    at = i + 1;
    if (min > kLargestCount || max > kLargestCount) {
      Fail("a repetition count is over " + std::to_string(kLargestCount));
    } else if (max != -1 && max < min) {
      Fail("numbers out of order in {} quantifier");
    }
    return true;
  }

  // Stores the set and refers to it by index, so the copies made for a repetition share it: "x{5}"
  // emits five Char instructions but holds one set.
  std::unique_ptr<Node> SetNode(NamePattern::CharSet set) {
    auto node = std::make_unique<Node>();
    node->kind = Node::Kind::Set;
    node->set = static_cast<std::uint32_t>(out.sets.size());
    out.sets.push_back(std::move(set));
    return node;
  }

  static NamePattern::CharSet Single(std::uint32_t point) { return {{{point, point}}, false}; }

  std::unique_ptr<Node> ParseAtom(int depth) {
    // Needs at least one unread code point, which the loop in ParseConcat has checked.
    const std::uint32_t c = text[at++];
    switch (c) {
      case '(': {
        if (More() && Peek() == '?') {
          // (?: ) and a plain group parse alike, since nothing records what a group matched.
          if (at + 1 < text.size() && text[at + 1] == ':') {
            at += 2;
          } else {
            return Fail("lookarounds and named groups are not supported");
          }
        }
        std::unique_ptr<Node> inner = ParseAlternation(depth + 1);
        if (inner == nullptr) return nullptr;
        if (!More() || Peek() != ')') return Fail("missing )");
        ++at;
        return inner;
      }
      case ')':
        return Fail("unmatched )");
      case '*':
      case '+':
      case '?':
        return Fail("nothing to repeat");
      case '^': {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Start;
        return node;
      }
      case '$': {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::End;
        return node;
      }
      case '.':
        // A negated set of the line ends, so the dot matches any other code point.
        return SetNode({{{'\n', '\n'}, {'\r', '\r'}, {0x2028, 0x2029}}, true});
      case '[':
        return ParseClass();
      case '\\': {
        NamePattern::CharSet set;
        if (!ParseEscape(set, false)) return nullptr;
        return SetNode(std::move(set));
      }
      default:
        return SetNode(Single(c));
    }
  }

  // After a backslash; inside a class \b is a backspace.
  bool ParseEscape(NamePattern::CharSet& set, bool inClass) {
    if (!More()) {
      Fail("\\ at end of pattern");
      return false;
    }
    const std::uint32_t c = text[at++];
    const NamePattern::CharSet digits{{{'0', '9'}}, false};
    const NamePattern::CharSet word{{{'0', '9'}, {'A', 'Z'}, {'a', 'z'}, {'_', '_'}}, false};
    // The first range runs from 9 to 13: tab, line feed, vertical tab, form feed and carriage
    // return.
    const NamePattern::CharSet space{
        {{'\t', '\r'}, {' ', ' '}, {0xa0, 0xa0}, {0x1680, 0x1680}, {0x2000, 0x200a}, {0x2028, 0x2029},
         {0x202f, 0x202f}, {0x205f, 0x205f}, {0x3000, 0x3000}, {0xfeff, 0xfeff}},
        false};
    auto take = [&](NamePattern::CharSet source, bool negated) {
      source.negated = negated;
      set = std::move(source);
      return true;
    };
    switch (c) {
      case 'd': return take(digits, false);
      case 'D': return take(digits, true);
      case 'w': return take(word, false);
      case 'W': return take(word, true);
      case 's': return take(space, false);
      case 'S': return take(space, true);
      case 't': return take(Single('\t'), false);
      case 'n': return take(Single('\n'), false);
      case 'r': return take(Single('\r'), false);
      case 'f': return take(Single('\f'), false);
      case 'v': return take(Single('\v'), false);
      case '0': return take(Single(0), false);
      case 'b':
        if (inClass) return take(Single('\b'), false);
        Fail("word boundaries are not supported");
        return false;
      case 'B':
        Fail("word boundaries are not supported");
        return false;
      case 'x':
      case 'u': {
        const int digitsWanted = c == 'x' ? 2 : 4;
        std::uint32_t value = 0;
        for (int i = 0; i < digitsWanted; ++i) {
          if (!More() || HexValue(Peek()) < 0) {
            Fail("bad \\" + std::string(1, static_cast<char>(c)) + " escape");
            return false;
          }
          value = value * 16 + static_cast<std::uint32_t>(HexValue(text[at++]));
        }
        return take(Single(value), false);
      }
      default:
        if (c >= '1' && c <= '9') {
          Fail("backreferences are not supported");
          return false;
        }
        // Any other character stands for itself, which is how \. or \( becomes a literal.
        return take(Single(c), false);
    }
  }

  static int HexValue(std::uint32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
  }

  std::unique_ptr<Node> ParseClass() {
    NamePattern::CharSet set;
    if (More() && Peek() == '^') {
      set.negated = true;
      ++at;
    }
    while (true) {
      if (!More()) return Fail("missing ]");
      // Also true right after the opening, so [] is an empty class that matches nothing, and [^]
      // matches any code point.
      if (Peek() == ']') {
        ++at;
        break;
      }
      NamePattern::CharSet low;
      if (!ClassItem(low)) return nullptr;
      const bool single = low.ranges.size() == 1 && !low.negated && low.ranges[0].low == low.ranges[0].high;
      // A - just before the closing bracket is literal, as in [a-]; after an escape such as \d it
      // is literal too. The length test also makes sure there is a code point for the second
      // ClassItem call.
      if (single && at + 1 < text.size() && Peek() == '-' && text[at + 1] != ']') {
        ++at;
        NamePattern::CharSet high;
        if (!ClassItem(high)) return nullptr;
        // The upper end must be one code point, so [a-\d] is refused.
        if (high.ranges.size() != 1 || high.negated || high.ranges[0].low != high.ranges[0].high) {
          return Fail("bad range in a class");
        }
        if (high.ranges[0].low < low.ranges[0].low) return Fail("range out of order in a class");
        set.ranges.push_back({low.ranges[0].low, high.ranges[0].low});
        continue;
      }
      if (low.negated) {
        // \D, \W, \S inside a class: the gaps between their ranges.
        std::uint32_t next = 0;
        for (const NamePattern::Range& range : low.ranges) {
          if (range.low > next) set.ranges.push_back({next, range.low - 1});
          next = range.high + 1;
        }
        set.ranges.push_back({next, 0x10ffff});
      } else {
        for (const NamePattern::Range& range : low.ranges) set.ranges.push_back(range);
      }
    }
    return SetNode(std::move(set));
  }

  bool ClassItem(NamePattern::CharSet& item) {
    const std::uint32_t c = text[at++];
    if (c == '\\') return ParseEscape(item, true);
    item = Single(c);
    return true;
  }

  // Returns an index and not a reference, because later additions may move the program in memory.
  std::uint32_t Add(NamePattern::Instruction instruction) {
    out.program.push_back(instruction);
    return static_cast<std::uint32_t>(out.program.size() - 1);
  }

  std::uint32_t Here() const { return static_cast<std::uint32_t>(out.program.size()); }
  bool TooLarge() const { return out.program.size() > NamePattern::kLargestProgram; }

  // Recursion follows the pattern's nesting, which the parser bounds.
  void Emit(const Node& node, int depth) {
    // Without this test, nested counts such as (a{1000}){1000} would expand to a million
    // instructions before Compile could refuse them.
    if (TooLarge()) return;
    switch (node.kind) {
      case Node::Kind::Empty:
        return;
      case Node::Kind::Set:
        Add({OpCode::Char, node.set});
        return;
      case Node::Kind::Start:
        Add({OpCode::AssertStart});
        return;
      case Node::Kind::End:
        Add({OpCode::AssertEnd});
        return;
      case Node::Kind::Concat:
        for (const auto& child : node.children) Emit(*child, depth + 1);
        return;
      case Node::Kind::Alternation: {
        // For a|b the layout is 0 Split to 1 or 3, 1 Char a, 2 Jump to 4, 3 Char b. The end is
        // known only after the last branch, so the jumps are collected and filled in then.
        std::vector<std::uint32_t> jumps;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
          if (i + 1 == node.children.size()) {
            Emit(*node.children[i], depth + 1);
            break;
          }
          const std::uint32_t split = Add({OpCode::Split});
          out.program[split].x = Here();
          Emit(*node.children[i], depth + 1);
          jumps.push_back(Add({OpCode::Jump}));
          if (TooLarge()) return;
          out.program[split].y = Here();
        }
        for (const std::uint32_t jump : jumps) out.program[jump].x = Here();
        return;
      }
      case Node::Kind::Repeat: {
        const Node& body = *node.children.front();
        // There are no counters at run time: a repetition is written out as copies of its body,
        // first the ones that are required.
        for (int i = 0; i < node.min && !TooLarge(); ++i) Emit(body, depth + 1);
        if (node.max == -1) {
          // a* becomes 0 Split to 1 or 3, 1 Char a, 2 Jump to 0, and matching goes on at 3.
          const std::uint32_t split = Add({OpCode::Split});
          out.program[split].x = Here();
          Emit(body, depth + 1);
          Add({OpCode::Jump, 0, split});
          if (TooLarge()) return;
          out.program[split].y = Here();
          return;
        }
        // Each optional copy has a Split that can skip to the common end. a{2,4} gives 0 and 1
        // Char, 2 Split to 3 or 6, 3 Char, 4 Split to 5 or 6, 5 Char.
        std::vector<std::uint32_t> splits;
        for (int i = node.min; i < node.max && !TooLarge(); ++i) {
          splits.push_back(Add({OpCode::Split}));
          out.program[splits.back()].x = Here();
          Emit(body, depth + 1);
        }
        if (TooLarge()) return;
        for (const std::uint32_t split : splits) out.program[split].y = Here();
        return;
      }
    }
  }

  std::vector<std::uint32_t> text;
  // Index of the next unread code point; parse methods move it past what they accept.
  std::size_t at = 0;
  NamePattern& out;
  // Empty as long as parsing has gone well.
  std::string problem;
};

std::optional<NamePattern> NamePattern::Compile(const std::string& pattern, std::string& error) {
  // Counts bytes, not code points, and is tested before any decoding or parsing.
  if (pattern.size() > kLongestPattern) {
    error = "the name pattern is longer than " + std::to_string(kLongestPattern) + " characters";
    return std::nullopt;
  }
  NamePattern compiled;
  NamePatternCompiler compiler(pattern, compiled);
  if (!compiler.Compile(error)) {
    error = "bad regular expression \"" + pattern + "\": " + error;
    return std::nullopt;
  }
  return compiled;
}

bool NamePattern::Matches(const std::string& name) const {
  const std::vector<std::uint32_t> points = CodePoints(name);
  const std::size_t size = program.size();
  std::vector<std::uint32_t> current, next, stack;
  // Holds, per instruction, the last generation that visited it. A new generation for each
  // position makes all marks stale at once, without clearing the vector.
  std::vector<std::size_t> seen(size, static_cast<std::size_t>(-1));
  std::size_t generation = 0;
  // Follows jumps and splits from pc with an explicit stack; keeps the
  // instructions that read a character or accept.
  auto follow = [&](std::vector<std::uint32_t>& list, std::uint32_t start, std::size_t position) {
    stack.push_back(start);
    while (!stack.empty()) {
      const std::uint32_t pc = stack.back();
      stack.pop_back();
      // Visiting an instruction once per position keeps the list free of duplicates and ends loops
      // that read nothing, such as the one from (^)*.
      if (seen[pc] == generation) continue;
      seen[pc] = generation;
      const Instruction& instruction = program[pc];
      switch (instruction.op) {
        case OpCode::Jump:
          stack.push_back(instruction.x);
          break;
        case OpCode::Split:
          stack.push_back(instruction.y);
          // Pushed last, so x is followed before y; the order does not change whether a name
          // matches.
          stack.push_back(instruction.x);
          break;
        case OpCode::AssertStart:
          if (position == 0) stack.push_back(pc + 1);
          break;
        case OpCode::AssertEnd:
          if (position == points.size()) stack.push_back(pc + 1);
          break;
        case OpCode::Char:
        case OpCode::Match:
          list.push_back(pc);
          break;
      }
    }
  };
  follow(current, 0, 0);
  for (std::size_t position = 0; position < points.size(); ++position) {
    ++generation;
    next.clear();
    for (const std::uint32_t pc : current) {
      const Instruction& instruction = program[pc];
      // A Match in the list is dropped here while code points remain, so "ab" does not accept the
      // name "abc".
      if (instruction.op == OpCode::Char && sets[instruction.set].Contains(points[position])) {
        follow(next, pc + 1, position + 1);
      }
    }
    std::swap(current, next);
    // With no live position left, the rest of the name cannot change the answer.
    if (current.empty()) return false;
  }
  // The list now holds the positions alive after the last code point, or after the start for an
  // empty name, so Match here means the whole name was read.
  for (const std::uint32_t pc : current) {
    if (program[pc].op == OpCode::Match) return true;
  }
  return false;
}

}  // namespace Platform::Automation
