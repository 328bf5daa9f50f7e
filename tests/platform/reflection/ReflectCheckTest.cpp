#include <gtest/gtest.h>

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"

namespace Platform {
namespace {

class Open : public Component {
 public:
  int speed = 3;
  static void Reflect(ClassBuilder<Open>& c) { c.Field("speed", &Open::speed); }
};

class Closed : public Component {
  static void Reflect(ClassBuilder<Closed>&) {}
};

class Shielded : public Component {
 protected:
  static void Reflect(ClassBuilder<Shielded>&) {}
};

class Bare : public Component {};

class OnlyTheBases : public Open {};

class Derived : public Open {
 public:
  static void Reflect(ClassBuilder<Derived>& c) { c.Inherit<Open>(); }
};

// Checked while compiling: a Reflect the registry cannot call would leave the
// class with no fields and nobody told, so registering it never builds.
static_assert(!HasHiddenReflect<Open>);
static_assert(HasHiddenReflect<Closed>);
static_assert(HasHiddenReflect<Shielded>);
static_assert(!HasHiddenReflect<Bare>);
static_assert(HasHiddenReflect<OnlyTheBases>);
static_assert(!HasHiddenReflect<Derived>);

TEST(ReflectCheckTest, ADerivedClassThatInheritsGetsTheBasesFields) {
  TypeRegistry registry;
  ClassInfo& info = registry.RegisterComponent<Derived>("Derived");
  bool named = false;
  for (const FieldInfo& field : info.fields) named = named || field.name == "speed";
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace Platform
