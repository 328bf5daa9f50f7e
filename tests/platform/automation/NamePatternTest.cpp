/*
 * Checks the name matcher against std::regex on a grid of short patterns and names, and by hand
 * where bytes and characters differ or where a pattern must be refused. A match covers the whole
 * name, so "Start" does not match "StartButton". Compile gives an empty optional and fills the
 * error text for a pattern it refuses.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/automation/NamePattern.h"

namespace Platform::Automation {
namespace {

// std::regex is the reference on names short enough for it.
TEST(NamePattern, MatchesWholeNamesAsECMAScriptDoes) {
  // Every pattern meets every name. "(a|ab)(c|bcd)(d*)" on "abcd" has two ways through, a with bcd
  // or ab with c and d, and "(a*)*" repeats something that can match nothing, which must not loop
  // forever.
  const char* patterns[] = {
      "Start",      "Start.*",   ".*Button",       "Item_\\d+",  "Item_[0-9]{1,2}", "(Shop|Chest)Panel",
      "a|b|",       "[^a-c]+",   "x?y*z+",         "(?:ab)*",    "[\\w-]+",         "^Canvas$",
      "a{2,}",      "a{0}b",     "[a\\-z]",        "\\.",        "[\\s\\S]",        "(a|ab)(c|bcd)(d*)",
      "\\x41\\u00e9", "(a*)*",     "衣服.",
  };
  const char* names[] = {"Start",  "StartButton", "Item_3",  "Item_123", "ShopPanel", "ChestPanel", "",
                         "a",      "b",           "def",     "xyyzz",    "abab",      "my-item_2", "Canvas",
                         "aaa",    "b",           "-",       ".",        " ",         "abcd",      "Aé",
                         "a{,3}",  "衣服x",       "衣服",    "a\nb"};
  for (const char* pattern : patterns) {
    std::string error;
    const std::optional<NamePattern> ours = NamePattern::Compile(pattern, error);
    ASSERT_TRUE(ours) << pattern << ": " << error;
    const std::regex reference(pattern, std::regex::ECMAScript);
    for (const char* name : names) {
      // std::regex reads bytes; compare only where that cannot differ.
      if (std::string(pattern).find("衣服") != std::string::npos || std::string(name).find("é") != std::string::npos) {
        continue;
      }
      EXPECT_EQ(ours->Matches(name), std::regex_match(name, reference)) << pattern << " on \"" << name << "\"";
    }
  }
}

TEST(NamePattern, CharactersAreCodePointsNotBytes) {
  std::string error;
  // In UTF-8 each of these characters takes three bytes. The dot has to take all of the third one,
  // and with two characters there is nothing left for it.
  EXPECT_TRUE(NamePattern::Compile("衣服.", error)->Matches("衣服裙"));
  EXPECT_FALSE(NamePattern::Compile("衣服.", error)->Matches("衣服"));
  EXPECT_TRUE(NamePattern::Compile("\\u00e9", error)->Matches("é"));
  // ECMAScript's empty class matches nothing, its negation anything.
  EXPECT_FALSE(NamePattern::Compile("[]a", error)->Matches("a"));
  EXPECT_TRUE(NamePattern::Compile("[^]", error)->Matches("\n"));
  // With no lower bound the braces are not a count, so they match as plain text.
  EXPECT_TRUE(NamePattern::Compile("a{,3}", error)->Matches("a{,3}"));
}

TEST(NamePattern, RefusesWhatItCannotMatchInLinearTimeOrBoundedMemory) {
  // The first two cases are one past their limits. Nested counts multiply: three times 1000 asks
  // for a thousand million copies of "a", so a short pattern can still be too big.
  const std::string cases[] = {
      std::string(NamePattern::kDeepestNesting + 1, '(') + std::string(NamePattern::kDeepestNesting + 1, ')'),
      std::string(NamePattern::kLongestPattern + 1, 'a'),
      "((a{1000}){1000}){1000}",
      "a{1001}",
      "(a)\\1",
      "(?=a)",
      "\\bword",
      "(unclosed",
      "closed)",
      "[unclosed",
      "*a",
      "a{3,2}",
      "[z-a]",
      "\\",
  };
  for (const std::string& pattern : cases) {
    std::string error;
    EXPECT_FALSE(NamePattern::Compile(pattern, error)) << pattern;
    EXPECT_FALSE(error.empty()) << pattern;
  }
}

TEST(NamePattern, LongNamesAndNestedStarsStayLinear) {
  std::string error;
  // Each "a" could belong to either starred group, so a matcher that backtracks would try an
  // exploding number of splits before finding that the "c" is missing. The failing name is
  // therefore the hard case.
  const std::optional<NamePattern> pattern = NamePattern::Compile("((a|b)*)*(a|b)*c", error);
  ASSERT_TRUE(pattern) << error;
  EXPECT_FALSE(pattern->Matches(std::string(20000, 'a')));
  EXPECT_TRUE(pattern->Matches(std::string(20000, 'a') + "c"));
}

}  // namespace
}  // namespace Platform::Automation
