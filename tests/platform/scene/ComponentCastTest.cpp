#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/Engine.h"

using namespace Platform;

namespace {

// An interface a component implements, so a cast moves the pointer.
class Shape {
 public:
  virtual ~Shape() = default;
  virtual int Sides() const = 0;
};

class Square : public Component, public Shape {
 public:
  int Sides() const override { return 4; }
};

// The component base is not the first: a cast to the class moves back.
class Triangle : public Shape, public Component {
 public:
  int Sides() const override { return 3; }
};

class Base : public Component {};
class Derived : public Base {};

}  // namespace

// Every answer is asked twice: the second read comes from what the first
// learnt about the class, so a wrong offset or a class mixed up shows.
TEST(ComponentCastTest, LookupsAndHandlesAnswerWhatACastWouldForEveryClass) {
  Engine engine;
  SceneObject* object = engine.CreateObject("Thing");
  Base* base = object->AddComponent<Base>();
  Triangle* triangle = object->AddComponent<Triangle>();
  Square* square = object->AddComponent<Square>();
  Derived* derived = engine.CreateObject("Other")->AddComponent<Derived>();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(object->GetComponent<Triangle>(), triangle);
    EXPECT_EQ(object->GetComponent<Square>(), square);
    ASSERT_EQ(object->GetComponent<Shape>(), static_cast<Shape*>(triangle));
    EXPECT_EQ(object->GetComponent<Shape>()->Sides(), 3);
    std::vector<Shape*> shapes = object->GetComponents<Shape>();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1], static_cast<Shape*>(square));
    EXPECT_EQ(shapes[1]->Sides(), 4);
    EXPECT_EQ(object->GetComponent<Derived>(), nullptr) << "a base object is not its derived class";
    EXPECT_EQ(Ref<Base>(derived).Get(), derived) << "a derived object through a base-typed handle";
    EXPECT_EQ(Ref<Derived>(Ref<Base>(base).Id()).Get(), nullptr);
    EXPECT_EQ(Ref<Triangle>(Ref<Shape>(triangle).Id()).Get(), triangle);
    EXPECT_EQ(Ref<Shape>(square).Get(), static_cast<Shape*>(square));
    EXPECT_EQ(Ref<Square>(Ref<Triangle>(triangle).Id()).Get(), nullptr);
  }
}

TEST(ComponentCastTest, AHandleToAGoneComponentStaysNullWhateverTakesItsSlot) {
  Engine engine;
  SceneObject* object = engine.CreateObject("Thing");
  Square* square = object->AddComponent<Square>();
  Ref<Square> stale(square);
  Ref<Shape> staleShape(square);
  engine.Destroy(square);
  EXPECT_EQ(stale.Get(), square) << "destruction waits for the end of the frame";
  engine.Step(1.0f / 60);
  EXPECT_EQ(stale.Get(), nullptr);
  // The freed slot goes to the next component made, of either class.
  Square* again = object->AddComponent<Square>();
  EXPECT_EQ(Ref<Square>(again).Id().index, stale.Id().index) << "the slot should be reused for this check to bite";
  EXPECT_EQ(stale.Get(), nullptr);
  EXPECT_EQ(staleShape.Get(), nullptr);
  engine.Destroy(again);
  engine.Step(1.0f / 60);
  Triangle* other = object->AddComponent<Triangle>();
  EXPECT_EQ(Ref<Triangle>(other).Id().index, stale.Id().index);
  EXPECT_EQ(staleShape.Get(), nullptr);
  EXPECT_EQ(Ref<Shape>(other).Get(), static_cast<Shape*>(other));

  Ref<Square> fromOld;
  {
    Engine old;
    fromOld = old.CreateObject("Old")->AddComponent<Square>();
    EXPECT_NE(fromOld.Get(), nullptr) << "the newest engine is the current one";
  }
  EXPECT_EQ(fromOld.Get(), nullptr);
  EXPECT_EQ(Ref<Triangle>(other).Get(), other) << "the engine left is current again";
}
