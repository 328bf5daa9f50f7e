/*
 * Checks who is left in an event's list of receivers as components are enabled, disabled,
 * destroyed or dropped with their engine. Scorer only ever subscribes; its subscriptions member
 * takes the entry back. The list it uses is global and shared between tests, so a receiver left
 * behind would be called after its end.
 */
#include <gtest/gtest.h>

#include "platform/events/EventList.h"
#include "platform/events/Subscriptions.h"
#include "platform/scene/Engine.h"

using namespace Platform;

namespace {

EventList<int> scored("OnScored");

class Scorer : public Component {
 public:
  int total = 0;
  void Add(int points) { total += points; }

 protected:
  void OnEnable() override { subscriptions.Add(scored, this, &Scorer::Add); }
};

struct Listener {
  int heard = 0;
  void Hear(int) { ++heard; }
};

}  // namespace

TEST(SubscriptionsTest, AComponentHearsOnlyWhileEnabledAndNeverTwice) {
  Engine engine;
  SceneObject* object = engine.CreateObject("Scorer");
  auto* scorer = object->AddComponent<Scorer>();
  scored.Raise(1);
  object->SetActive(false);
  scored.Raise(10);
  EXPECT_TRUE(scored.empty()) << "ended with the disable";
  object->SetActive(true);
  scorer->SetEnabled(false);
  scorer->SetEnabled(true);
  // The total is 1 + 100: the 10 was raised while the object was inactive, and a double
  // subscription would make it 201.
  scored.Raise(100);
  EXPECT_EQ(scorer->total, 101) << "each enable subscribes once";
  engine.Destroy(object);
  engine.Step(0.1f);
  EXPECT_TRUE(scored.empty());
}

TEST(SubscriptionsTest, AKilledEngineLeavesNoReceiverBehind) {
  {
    Engine engine;
    engine.CreateObject("Scorer")->AddComponent<Scorer>();
    ASSERT_EQ(scored.size(), 1u);
    engine.Kill();  // no life-cycle calls: only the component's own end
  }
  EXPECT_TRUE(scored.empty());
}

TEST(SubscriptionsTest, EndingTakesBackOnlyWhatWasAddedNewestFirst) {
  EventList<int> list;
  Listener kept;
  Listener owned;
  list.Subscribe(&owned, &Listener::Hear);  // paired by hand elsewhere
  {
    Subscriptions subscriptions;
    // The same receiver and method are now in the list twice, so one raise counts 2. Ending
    // removes one entry, and the next raise brings it to 3.
    subscriptions.Add(list, &owned, &Listener::Hear);
    subscriptions.Add(list, &kept, &Listener::Hear);
    list.Raise(0);
    EXPECT_EQ(owned.heard, 2);
  }
  list.Raise(0);
  EXPECT_EQ(owned.heard, 3) << "the hand-made subscription stays";
  EXPECT_EQ(kept.heard, 1);
  EXPECT_EQ(list.size(), 1u);
}
