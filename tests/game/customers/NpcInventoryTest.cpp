/*
 * Adds and removes items by their kind's name and reads the result from two sides, the counters of
 * the inventory and the captured log lines. Each test gets a fresh scene, inventory and log, so
 * counts start at zero.
 */
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/customers/NpcInventory.h"

#include <gtest/gtest.h>

namespace {

class NpcInventoryTest : public ::testing::Test {
protected:
  eng::Scene scene;
  // Built from scene by its initializer, so scene has to stay declared above it: members are
  // initialized in order of declaration.
  game::NpcInventory& inventory = scene.CreateObject("Customer").AddComponent<game::NpcInventory>();
  eng::LogCapture log;
};

TEST_F(NpcInventoryTest, EachKindCountsOnItsOwnCounterAndLogsTheNewTotal) {
  inventory.AddItem("Burger");
  inventory.AddItem("Burger");
  inventory.AddItem("French Fries");
  inventory.AddItem("Soda");
  EXPECT_EQ(inventory.BurgerCount(), 2);
  EXPECT_EQ(inventory.FriesCount(), 1);
  EXPECT_EQ(inventory.SodaCount(), 1);
  // Stops the test on a wrong count, since the lines below index into the log.
  ASSERT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(log.Lines()[0].text, "Added Burger. Total: 1");
  EXPECT_EQ(log.Lines()[1].text, "Added Burger. Total: 2");
  EXPECT_EQ(log.Lines()[2].text, "Added French Fries. Total: 1");
  EXPECT_EQ(log.Lines()[3].text, "Added Soda. Total: 1");
}

TEST_F(NpcInventoryTest, UnknownKindsChangeNothing) {
  // Kinds are matched exactly: the fries key in lower case is not fries.
  for (const char* kind : {"french fries", "Unknown", ""}) {
    inventory.AddItem(kind);
    inventory.RemoveItem(kind);
  }
  EXPECT_FALSE(inventory.HasItems());
  // Three kinds, each logged once by AddItem and once by RemoveItem: 3 * 2 = 6.
  EXPECT_EQ(log.Count(eng::LogLevel::Info, "Unknown item type."), 6);
}

TEST_F(NpcInventoryTest, RemovingStopsAtZeroWithoutALogLine) {
  inventory.AddItem("Soda");
  // Drops the line logged by AddItem, so an empty log at the end shows that the removals were
  // silent, including those at zero.
  log.Clear();
  inventory.RemoveItem("Soda");
  inventory.RemoveItem("Soda");
  inventory.ConsumeItem("Soda");
  EXPECT_EQ(inventory.SodaCount(), 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NpcInventoryTest, ClearingEmptiesEveryCounter) {
  EXPECT_FALSE(inventory.HasItems());
  inventory.AddItem("Burger");
  inventory.AddItem("French Fries");
  EXPECT_TRUE(inventory.HasItems());
  inventory.ClearInventory();
  EXPECT_FALSE(inventory.HasItems());
  EXPECT_EQ(inventory.BurgerCount() + inventory.FriesCount() + inventory.SodaCount(), 0);
}

}  // namespace
