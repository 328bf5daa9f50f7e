/*
 * Exercises helpers that work on lists and scene objects: showing one entry of a list, removing
 * children and shuffling. Each test builds its own engine, and the shuffle is judged by counting
 * results over many rounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/ExtensionMethods.h"
#include "platform/scene/Engine.h"

using GlamDash::ExtensionMethods;

TEST(ExtensionMethodsTest, ActivateAtIndexShowsOnlyThatEntryAndSkipsMissingOnes) {
  Platform::Engine engine;
  // The empty reference in the middle still takes up index 1, so C is reached with index 2.
  std::vector<Platform::ObjectRef> list = {engine.CreateObject("A"), Platform::ObjectRef(), engine.CreateObject("C")};
  struct Case {
    int index;
    std::vector<bool> shown;  // A, C
  };
  // Indices outside the list, here -1 and 7, hide every entry.
  for (const Case& c : {Case{0, {true, false}}, Case{2, {false, true}}, Case{-1, {false, false}}, Case{7, {false, false}}}) {
    ExtensionMethods::ActivateAtIndex(list, c.index);
    EXPECT_EQ(list[0]->ActiveSelf(), c.shown[0]) << c.index;
    EXPECT_EQ(list[2]->ActiveSelf(), c.shown[1]) << c.index;
  }
  ExtensionMethods::ToggleActivateAll(list, true);
  EXPECT_TRUE(list[0]->ActiveSelf() && list[2]->ActiveSelf());
}

TEST(ExtensionMethodsTest, RemoveAllChildrenTakesEffectAtTheEndOfTheFrame) {
  Platform::Engine engine;
  Platform::SceneObject* parent = engine.CreateObject("Parent");
  engine.CreateObject("One", &parent->GetNode());
  engine.CreateObject("Two", &parent->GetNode());
  ExtensionMethods::RemoveAllChildren(parent->GetNode());
  EXPECT_EQ(parent->GetNode().ChildCount(), 2) << "still counted until the end of the frame";
  engine.Step(1.0f / 60);
  EXPECT_EQ(parent->GetNode().ChildCount(), 0);
}

TEST(ExtensionMethodsTest, ShuffleMeGivesEveryOrderingAlikeAndKeepsTheEntries) {
  Platform::Engine engine;  // real clock: every shuffle gets its own seed
  std::map<std::vector<int>, int> seen;
  constexpr int kRounds = 6000;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<int> list = {1, 2, 3};
    ExtensionMethods::ShuffleMe(list);
    // Three entries have six orderings, so 6000 rounds give about 1000 each. The standard
    // deviation is near 29, which puts the limits of 800 and 1200 almost seven deviations away.
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) {
    EXPECT_GT(count, 800) << "an ordering came up far too rarely";
    EXPECT_LT(count, 1200) << "an ordering came up far too often";
  }
  std::vector<int> empty;
  // A list without entries must be accepted and stay empty.
  ExtensionMethods::ShuffleMe(empty);
  EXPECT_TRUE(empty.empty());
}
