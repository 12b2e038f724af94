// The "full" sign over a serving counter follows the counter: shown while it is full
// (when the feeder has stopped), hidden as soon as an item is taken.
#include "game/production/CounterFullSign.h"
#include "game/production/TableInventory.h"

#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

TEST(CounterFullSign, ShownExactlyWhileTheCounterIsFull) {
  eng::Scene scene;
  eng::GameObject& base = scene.CreateObject("tableburger");
  auto& counter = base.AddComponent<game::TableInventory>();
  counter.maxCapacity = 2;
  counter.itemPrefab = &scene.CreateObject("Burger", &scene.Templates());
  eng::GameObject& sign = scene.CreateObject("FullSign", &base);
  sign.SetActive(false);
  auto& full = base.AddComponent<game::CounterFullSign>();
  full.counter = &counter;
  full.sign = &sign;
  scene.Step(0.02f);

  const struct {
    const char* step;
    int add, take;
    bool shown;
  } steps[] = {{"empty", 0, 0, false}, {"one of two", 1, 0, false}, {"full", 1, 0, true},
               {"one taken", 0, 1, false}, {"full again", 1, 0, true}, {"emptied", 0, 2, false}};
  for (const auto& s : steps) {
    for (int i = 0; i < s.add; ++i) counter.AddItem();
    for (int i = 0; i < s.take; ++i)
      if (auto item = counter.TakeItem()) scene.Destroy(*item);
    scene.Step(0.02f);
    EXPECT_EQ(sign.IsActive(), s.shown) << s.step;
  }
}

}  // namespace
