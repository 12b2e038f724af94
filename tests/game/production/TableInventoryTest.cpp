/*
 * Exercises the pile of items on a counter without a machine or feeder: AddItem puts an item made
 * from the counter's template on top, TakeItem hands the top one to the caller, and both change
 * the count. The tests compare that count with the children of the base object and check where the
 * items stand.
 */
#include "game/production/TableInventory.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

class TableInventoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    base.transform.SetPosition({1.0f, 0.8f, -2.0f});
    counter.itemPrefab = &scene.CreateObject("Soda", &scene.Templates());
    scene.Step(0.02f);
  }
  float HeightOf(const eng::GameObject& item) const {
    return item.transform.Position().y - base.transform.Position().y;
  }

  eng::Scene scene;
  eng::GameObject& base = scene.CreateObject("tablesoda");
  game::TableInventory& counter = base.AddComponent<game::TableInventory>();
  eng::LogCapture log;
};

TEST_F(TableInventoryTest, WithTheDefaultsHolds21ItemsAndRefusesThe22nd) {
  for (int i = 0; i < 21; ++i) counter.AddItem();
  EXPECT_EQ(counter.ItemCount(), 21);
  EXPECT_TRUE(counter.IsFull());
  ASSERT_EQ(base.transform.ChildCount(), 21u);
  // The 21st item is in slot 20, so 6.8 means a default spacing of 0.34 per slot.
  EXPECT_NEAR(HeightOf(*base.transform.Child(20)), 6.8f, 1e-5f);
  EXPECT_EQ(base.transform.Child(20)->Name(), "Soda") << "made from the counter's own template";
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);

  counter.AddItem();
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Table is full. Cannot add more items."), 1);
  EXPECT_EQ(counter.ItemCount(), 21);
  EXPECT_EQ(base.transform.ChildCount(), 21u);
  EXPECT_TRUE(counter.IsFull());
}

TEST_F(TableInventoryTest, TakesFromTheTopAndRefillsTheFreedSlot) {
  for (int i = 0; i < 3; ++i) counter.AddItem();
  eng::GameObject* top = base.transform.Child(2);
  const eng::Vec3 where = top->transform.Position();

  const eng::Ref<eng::GameObject> taken = counter.TakeItem();
  EXPECT_EQ(taken.Get(), top);
  EXPECT_EQ(counter.ItemCount(), 2);
  scene.Step(0.02f);
  ASSERT_TRUE(taken) << "the pile hands the item over; it does not destroy it";
  EXPECT_EQ(taken->transform.Position(), where) << "it stays where it stood until the caller moves it";

  counter.AddItem();
  EXPECT_EQ(counter.ItemCount(), 3);
  // Child 3 and not 2: the taken item is still a child of the base, at index 2, because nobody has
  // moved it. The count had already gone back to 2, so the new item lands at the old height.
  EXPECT_EQ(base.transform.Child(3)->transform.Position(), where) << "same height as the item taken";
}

TEST_F(TableInventoryTest, TakingFromAnEmptyPileGivesNothing) {
  EXPECT_FALSE(counter.TakeItem());
  EXPECT_EQ(counter.ItemCount(), 0);
  EXPECT_FALSE(counter.IsFull());
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(TableInventoryTest, ThePileRisesStraightUpWhateverTheBaseRotationAndScale) {
  base.transform.SetEulerAngles({0.0f, 45.0f, 30.0f});
  base.transform.SetLocalScale({2.0f, 3.0f, 2.0f});
  // The base's tilt and its y scale of 3 must not reach the pile: item 2 stands 2 * 0.5 = 1 unit
  // up in world space, not 3, and straight above the base.
  counter.yOffset = 0.5f;
  for (int i = 0; i < 3; ++i) counter.AddItem();
  for (size_t i = 0; i < 3; ++i) {
    const eng::GameObject& item = *base.transform.Child(i);
    const eng::Vec3 offset = item.transform.Position() - base.transform.Position();
    EXPECT_NEAR(offset.x, 0.0f, 1e-5f);
    EXPECT_NEAR(offset.y, 0.5f * static_cast<float>(i), 1e-5f);
    EXPECT_NEAR(offset.z, 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(item.transform.Rotation(), eng::IdentityQuat()), 1.0f, 1e-5f) << "no rotation";
  }
}

TEST_F(TableInventoryTest, APileWithoutItsTemplateIsReportedAndStaysEmpty) {
  // Cleared after SetUp has run the first frame, so the report comes from the AddItem call itself.
  counter.itemPrefab.Reset();
  counter.AddItem();
  EXPECT_EQ(counter.ItemCount(), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "TableInventory on 'tablesoda' has no itemPrefab; nothing is added."), 1);
}

}  // namespace
