/*
 * Checks that two leases alive at once get separate lists, and that lists handed back are lent out
 * again empty but with their storage kept.
 */
#include <gtest/gtest.h>

#include "platform/scene/ScratchPool.h"

using Platform::ScratchPool;

TEST(ScratchPoolTest, NestedLeasesNeverShareAListAndReturnedOnesComeBackEmptyWithTheirRoom) {
  ScratchPool<int> pool;
  const int* outerData = nullptr;
  {
    auto outer = pool.Borrow();
    outer->assign(100, 7);
    outerData = outer->data();
    auto inner = pool.Borrow();
    inner->push_back(1);
    EXPECT_NE(inner->data(), outer->data());
    EXPECT_EQ(outer->size(), 100u) << "the inner lease left the outer list alone";
  }
  auto again = pool.Borrow();
  auto second = pool.Borrow();
  EXPECT_TRUE(again->empty());
  // Which lease gets the big list is left open.
  EXPECT_TRUE(again->data() == outerData || second->data() == outerData) << "the big list is reused";
}
