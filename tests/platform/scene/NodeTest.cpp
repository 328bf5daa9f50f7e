/*
 * Checks the world placement that nodes keep against a slow calculation that uses only local
 * values. The tests read the world values first so that they are up to date, make a change, and
 * read them again; a kept value that was not refreshed then differs from the walk. Further tests
 * cover the queue of watched nodes that moved, and the exact bits of points placed by a node
 * without rotation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/automation/MemberAccess.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"

using namespace Platform;

namespace {

// The world placement worked out from the local values alone, walking to the
// root every time: what the kept one must always agree with.
Vec3 WalkPoint(const Node& node, Vec3 point) {
  // Scale, then turn, then shift, from the node itself up to the root. For Parent in the family
  // below, its origin becomes (0, 0, 4), then under Grand (0, 0, 8) by scale, (4, 0, 6.93) by the
  // 30 degree turn and (5, 2, 9.93) by the shift.
  for (const Node* at = &node; at != nullptr; at = at->Parent()) {
    point = at->LocalRotation().Rotate(point.Scaled(at->LocalScale())) + at->LocalPosition();
  }
  return point;
}

Quat WalkRotation(const Node& node) {
  Quat turn = Quat::Identity();
  // The ancestor's turn goes on the left, so it is applied after the ones below it; quaternion
  // products don't commute.
  for (const Node* at = &node; at != nullptr; at = at->Parent()) turn = at->LocalRotation() * turn;
  return turn.Normalized();
}

// Multiplies axis by axis and ignores the turns in between. For Child that is (2, 2, 2) by (1, 3,
// 0.5) by (1, 1, 1), giving (2, 6, 1).
Vec3 WalkScale(const Node& node) {
  Vec3 scale = Vec3::One();
  for (const Node* at = &node; at != nullptr; at = at->Parent()) scale = at->LocalScale().Scaled(scale);
  return scale;
}

// Undoes WalkPoint in reverse: the recursion takes off the root's placement first, and at each
// level the shift goes before the turn and the scale last.
Vec3 WalkBack(const Node& node, const Vec3& world) {
  Vec3 p = node.Parent() != nullptr ? WalkBack(*node.Parent(), world) : world;
  p = node.LocalRotation().Inverse().Rotate(p - node.LocalPosition());
  // A scale of 0 can't be undone, so that axis gives 0 instead of infinity or NaN. The case that
  // flattens the grandparent depends on it.
  auto divide = [](float a, float b) { return b == 0 ? 0 : a / b; };
  return {divide(p.x, node.LocalScale().x), divide(p.y, node.LocalScale().y), divide(p.z, node.LocalScale().z)};
}

bool Near(const Vec3& a, const Vec3& b) { return (a - b).Length() < 1e-4f; }
// A quaternion and its negative are the same turn, so the dot product counts by its size, not its
// sign.
bool SameTurn(const Quat& a, const Quat& b) { return std::abs(Quat::Dot(a, b)) > 1 - 1e-5f; }

// Grand > Parent > Child, Grand > Sibling, and a second root Other.
struct Family {
  // Must come before the objects: their initializers call Make, which uses the engine. For the
  // same reason each parent is declared above its children.
  Engine engine;
  SceneObject* grand = Make("Grand", nullptr, {1, 2, 3}, {0, 30, 0}, {2, 2, 2});
  SceneObject* parent = Make("Parent", grand, {0, 0, 4}, {10, 0, 20}, {1, 3, 0.5f});
  SceneObject* child = Make("Child", parent, {1, -1, 0}, {0, 0, 45}, {1, 1, 1});
  SceneObject* sibling = Make("Sibling", grand, {-3, 0, 0}, {0, 90, 0}, {1, 1, 1});
  // Other and Grand have the same scale on all axes. That lets Parent, with its uneven scale and
  // its turn, move from one to the other and keep its world placement exactly; an uneven scale
  // above a turned node would generally shear it.
  SceneObject* other = Make("Other", nullptr, {5, 0, -5}, {0, -60, 0}, {0.5f, 0.5f, 0.5f});

  SceneObject* Make(const std::string& name, SceneObject* above, const Vec3& position, const Vec3& degrees,
                    const Vec3& scale) {
    SceneObject* made = engine.CreateObject(name, above != nullptr ? &above->GetNode() : nullptr);
    made->GetNode().SetLocalPosition(position);
    made->GetNode().SetLocalRotation(Quat::FromEuler(degrees));
    made->GetNode().SetLocalScale(scale);
    return made;
  }
  std::vector<SceneObject*> All() const { return {grand, parent, child, sibling, other}; }
  // Reads every world value, so whatever a change leaves stale would show.
  void ReadAll() const {
    for (SceneObject* each : All()) {
      const Node& node = each->GetNode();
      (void)node.Position();
      (void)node.Rotation();
      (void)node.LossyScale();
      (void)node.InverseTransformPoint({1, 1, 1});
    }
  }
  // Checks all five nodes, not just the changed one, so a change that reaches too few of them
  // shows up. The probe lies off the origin to bring in turn and scale, which a node's own
  // position would not reveal.
  void ExpectAllAgreeWithTheWalk(const std::string& change) const {
    const Vec3 probe{0.5f, -2, 1.5f};
    for (SceneObject* each : All()) {
      const Node& node = each->GetNode();
      std::string where = change + ": " + each->Name();
      EXPECT_TRUE(Near(node.Position(), WalkPoint(node, {}))) << where;
      EXPECT_TRUE(SameTurn(node.Rotation(), WalkRotation(node))) << where;
      EXPECT_TRUE(Near(node.LossyScale(), WalkScale(node))) << where;
      EXPECT_TRUE(Near(node.TransformPoint(probe), WalkPoint(node, probe))) << where;
      EXPECT_TRUE(Near(node.InverseTransformPoint(probe), WalkBack(node, probe))) << where;
      WorldPose pose = node.PoseOf(probe);
      EXPECT_TRUE(Near(pose.point, WalkPoint(node, probe))) << where;
      EXPECT_TRUE(SameTurn(pose.rotation, WalkRotation(node))) << where;
    }
  }
};

}  // namespace

// Runs each change on a family of its own, so no case inherits stale or fresh values from the one
// before.
TEST(NodeTest, EveryChangeAboveOrAtANodeRefreshesItsWorldPlacement) {
  struct Case {
    std::string name;
    std::function<void(Family&)> change;
    // False where the child must not move, either because the change lies elsewhere or because the
    // parent keeps its world placement and the child goes along with it.
    bool childMoves = true;
  };
  const std::vector<Case> cases = {
      {"parent's local position", [](Family& t) { t.parent->GetNode().SetLocalPosition({2, 2, 2}); }},
      {"parent's local rotation", [](Family& t) { t.parent->GetNode().SetLocalRotation(Quat::FromEuler({0, 0, 90})); }},
      {"parent's local scale", [](Family& t) { t.parent->GetNode().SetLocalScale({4, 1, 2}); }},
      {"grandparent's position", [](Family& t) { t.grand->GetNode().SetLocalPosition({-7, 0, 1}); }},
      {"grandparent's rotation", [](Family& t) { t.grand->GetNode().SetLocalRotation(Quat::FromEuler({45, 0, 0})); }},
      {"grandparent's scale to 0 on one axis", [](Family& t) { t.grand->GetNode().SetLocalScale({1, 0, 1}); }},
      {"reparented keeping the world", [](Family& t) { t.parent->GetNode().SetParent(&t.other->GetNode(), true); },
       false},
      {"reparented keeping the local", [](Family& t) { t.parent->GetNode().SetParent(&t.other->GetNode(), false); }},
      {"detached to a root", [](Family& t) { t.parent->GetNode().SetParent(nullptr, false); }},
      {"a root put under another", [](Family& t) { t.other->GetNode().SetParent(&t.child->GetNode(), false); },
       false},
      {"world position set", [](Family& t) { t.parent->GetNode().SetPosition({9, 9, 9}); }},
      {"world rotation set", [](Family& t) { t.parent->GetNode().SetRotation(Quat::FromEuler({0, 120, 0})); }},
      {"sibling moved", [](Family& t) { t.sibling->GetNode().SetLocalPosition({0, 8, 0}); }, false},
      {"child moved under a stale parent",
       [](Family& t) {
         // Leaves the parent's kept placement out of date when the child is set next. The child is
         // affected twice but must be queued once.
         t.grand->GetNode().SetLocalPosition({0, 1, 0});
         t.child->GetNode().SetLocalPosition({3, 3, 3});
       }},
      {"a tween moving the parent",
       [](Family& t) {
         // Half a second of a one-second tween, enough for the parent to have moved when the step
         // returns.
         Tween::LocalMove(*t.parent, {6, 0, 0}, 1);
         t.engine.Step(0.5f);
       }},
      {"an automation set moving the grandparent",
       [](Family& t) {
         Automation::Target target;
         target.engine = &t.engine;
         target.object = t.grand;
         auto result = Automation::MemberAccess().Set(target, "localPosition", Json::array({4, 5, 6}));
         // Leaves only this lambda on failure; the checks after the change still run.
         ASSERT_TRUE(result.ok) << result.message;
       }},
  };
  for (const Case& each : cases) {
    Family t;
    // Brings the kept values up to date first. On nodes that were never read, the change would
    // have no old value to leave behind and the test would prove little.
    t.ReadAll();
    t.engine.WatchPlacement(t.child->GetNode());
    const Vec3 childBefore = t.child->GetNode().Position();
    each.change(t);
    std::vector<HandleId> queued;
    t.engine.TakeMovedNodes(queued);
    t.ExpectAllAgreeWithTheWalk(each.name);
    if (each.childMoves) {
      EXPECT_FALSE(Near(t.child->GetNode().Position(), childBefore)) << each.name << ": the change must show below";
      // The queue is checked only for changes that move the child; the other cases make no demand
      // on it.
      EXPECT_EQ(queued, std::vector<HandleId>{t.child->Id()}) << each.name << ": a watched node that moved is told once";
    } else {
      EXPECT_TRUE(Near(t.child->GetNode().Position(), childBefore)) << each.name << ": the child stays put";
    }
  }
}

// Only position and turn are compared. The child is turned beneath Parent's uneven scale, which
// shears it, and no local scale under Other could reproduce that.
TEST(NodeTest, KeepingTheWorldOnReparentKeepsWhereTheNodeStands) {
  Family t;
  t.ReadAll();
  const Vec3 before = t.child->GetNode().Position();
  const Quat turn = t.child->GetNode().Rotation();
  t.child->GetNode().SetParent(&t.other->GetNode(), true);
  EXPECT_TRUE(Near(t.child->GetNode().Position(), before));
  EXPECT_TRUE(SameTurn(t.child->GetNode().Rotation(), turn));
  t.ExpectAllAgreeWithTheWalk("kept world");
}

// Three nodes end up under Other by different ways: a clone, the clone's child, and a child moved
// out before its old grandparent was destroyed. The uneven scale set last must reach all of them.
TEST(NodeTest, ACloneAndTheSurvivorsOfADestroyedParentStandWhereTheWalkSays) {
  Family t;
  t.ReadAll();
  SceneObject* copy = t.engine.Clone(*t.parent, &t.other->GetNode(), false);
  t.child->GetNode().SetParent(&t.other->GetNode(), true);
  t.engine.Destroy(t.grand);
  t.engine.Step(1.0f / 60);
  t.other->GetNode().SetLocalScale({3, 1, 1});
  const Vec3 probe{1, 2, 3};
  // Grand, Parent and Sibling are gone by now and their pointers in the family dangle, so the
  // helpers that visit all five nodes can't be used here.
  for (const SceneObject* each : {copy, &copy->GetNode().Child(0)->Object(), t.child}) {
    EXPECT_TRUE(Near(each->GetNode().TransformPoint(probe), WalkPoint(each->GetNode(), probe))) << each->Name();
  }
}

// Follows two watched nodes through moves, takes, unwatching and destruction. Reading a position
// between moves matters, as it makes the node fresh so that the next move makes it stale anew.
TEST(NodeTest, AWatchedNodeIsQueuedAgainOnlyAfterItWasTakenAndNeverOnceGone) {
  Family t;
  t.ReadAll();
  t.engine.WatchPlacement(t.child->GetNode());
  t.engine.WatchPlacement(t.sibling->GetNode());
  std::vector<HandleId> queued;
  auto take = [&] {
    // Reuses one vector. The second take expects just two entries although the first left one
    // behind, so the call has to replace the contents, not append to them.
    t.engine.TakeMovedNodes(queued);
    return queued;
  };
  t.child->GetNode().SetLocalPosition({0, 1, 0});
  (void)t.child->GetNode().Position();  // fresh again before the next move
  t.parent->GetNode().SetLocalPosition({0, 2, 0});
  EXPECT_EQ(take(), std::vector<HandleId>{t.child->Id()}) << "queued once until taken";
  (void)t.child->GetNode().Position();
  // Grand stands above both watched nodes, so one change queues the two of them.
  t.grand->GetNode().SetLocalPosition({0, 3, 0});
  EXPECT_EQ(take(), (std::vector<HandleId>{t.child->Id(), t.sibling->Id()})) << "and again once taken";
  t.engine.UnwatchPlacement(t.sibling->GetNode());
  t.ReadAll();
  t.sibling->GetNode().SetLocalPosition({0, 4, 0});
  // Queues the child, which is then destroyed along with its parent before anyone takes the queue;
  // its entry must be gone by then.
  t.child->GetNode().SetLocalPosition({0, 4, 0});
  t.engine.Destroy(t.parent);
  t.engine.Step(1.0f / 60);
  EXPECT_TRUE(take().empty()) << "neither the unwatched node nor a destroyed one";
}

// The expected point is built from axes that do go through the default quaternion's Rotate, so a
// node that skips the turn must still give the same bits.
TEST(NodeTest, AnUnturnedNodePlacesPointsBitForBitAsTheIdentityTurnWould) {
  // Negative and signed-zero scales are where a shortcut could lose a sign.
  const std::vector<Vec3> scales = {{1, 1, 1}, {-1, 2, -0.0f}, {0, -3, 1e-40f}, {-2.5f, -1e30f, 0.5f}};
  const std::vector<Vec3> points = {{0, 0, 0}, {-0.0f, 1, -2}, {3, -0.0f, 0}};
  const Vec3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const Vec3& scale : scales) {
    Engine engine;
    SceneObject* root = engine.CreateObject("Root");
    // In floats -0 + 0 is 0 but -0 + -0 stays -0, so a plain zero position would wipe out the
    // signs under test.
    const Vec3 at{-0.0f, -0.0f, -0.0f};  // adding it keeps every zero's sign
    root->GetNode().SetLocalPosition(at);
    root->GetNode().SetLocalScale(scale);
    const float along[3] = {scale.x, scale.y, scale.z};
    Vec3 axes[3];
    for (int i = 0; i < 3; ++i) axes[i] = Quat{}.Rotate(unit[i] * along[i]);
    for (const Vec3& point : points) {
      // Float sums depend on their order, so the terms have to be added in the same order as the
      // node adds them.
      Vec3 expected = axes[0] * point.x + axes[1] * point.y + axes[2] * point.z + at;
      Vec3 placed = root->GetNode().TransformPoint(point);
      // Compares the bytes because == takes 0 and -0 for equal and would miss a lost sign.
      EXPECT_EQ(std::memcmp(&placed, &expected, sizeof(Vec3)), 0)
          << "scale " << scale.x << "," << scale.y << "," << scale.z << " point " << point.x << "," << point.y
          << "," << point.z;
    }
  }
}
