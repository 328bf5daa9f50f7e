/*
 * Checks a registry that keeps one service per type: lookup, replacement, and factories that make
 * a service on first demand. Find only looks, while FindOrMake also runs an installed factory and
 * then keeps returning what it made.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/ServiceRegistry.h"

using namespace Platform;

namespace {

struct Clock {
  virtual ~Clock() = default;
  virtual int Now() const { return 1; }
};
struct FakeClock : Clock {
  int Now() const override { return 7; }
};
struct Speaker {
  int volume = 3;
};

}  // namespace

TEST(ServiceRegistryTest, ServicesAreFoundByTypeAndReplacedByTheNextInstall) {
  ServiceRegistry registry;
  EXPECT_EQ(registry.FindOrMake<Clock>(), nullptr);
  Clock& first = registry.Install(std::make_unique<Clock>());
  registry.Install(std::make_unique<Speaker>());
  EXPECT_EQ(registry.Find<Clock>(), &first);
  // The explicit Clock matters: deduced from the argument, the key would be FakeClock and
  // Find<Clock>() would still return the first clock.
  registry.Install<Clock>(std::make_unique<FakeClock>());
  ASSERT_NE(registry.Find<Clock>(), nullptr);
  EXPECT_EQ(registry.Find<Clock>()->Now(), 7) << "an interface is found by the type it was installed as";
  EXPECT_EQ(registry.Find<Speaker>()->volume, 3);
}

TEST(ServiceRegistryTest, AFactoryRunsOnceOnFirstUseAndMayInstallOthersMeanwhile) {
  ServiceRegistry registry;
  int made = 0;
  registry.InstallFactory<Clock>([&]() -> std::unique_ptr<Clock> {
    ++made;
    // An entry reference held across the factory call would dangle here.
    registry.Install(std::make_unique<Speaker>());  // moves the entries while the clock is made
    return std::make_unique<FakeClock>();
  });
  EXPECT_EQ(registry.Find<Clock>(), nullptr) << "not asked for yet";
  EXPECT_EQ(made, 0);
  Clock* clock = registry.FindOrMake<Clock>();
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->Now(), 7);
  EXPECT_EQ(registry.FindOrMake<Clock>(), clock);
  EXPECT_EQ(made, 1);
  EXPECT_NE(registry.Find<Speaker>(), nullptr);
}
