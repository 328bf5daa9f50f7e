#include <gtest/gtest.h>

#include "platform/reflection/ValueTraits.h"

namespace Platform {
namespace {

enum class Spelled { First, Second };
enum class Longer { First, Second, Third };
enum class Misspelled { First, Second };

}  // namespace

template <>
struct EnumNames<Spelled> {
  static constexpr std::array<std::string_view, 2> names = {"First", "Second"};
};
template <>
struct EnumNames<Longer> {
  static constexpr std::array<std::string_view, 2> names = {"First", "Second"};
};
template <>
struct EnumNames<Misspelled> {
  static constexpr std::array<std::string_view, 2> names = {"First", "Secnod"};
};

// Checked while compiling: a table that misses an enumerator or misspells one never builds.
static_assert(kNamesSpellEnum<Spelled>);
static_assert(!kNamesSpellEnum<Longer>);
static_assert(!kNamesSpellEnum<Misspelled>);

TEST(EnumCheckTest, NamesComeFromTheCheckedTable) { EXPECT_EQ(EnumName(Spelled::Second), "Second"); }

}  // namespace Platform
