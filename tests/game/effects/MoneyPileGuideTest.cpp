#include "game/effects/MoneyPileGuide.h"

#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

// The step ends the first time the pile's amount drops (a collection), whatever it held.
TEST(MoneyPileGuideTest, EndsWhenThePileIsCollectedNotWhileItFills) {
  const struct {
    std::vector<int> amounts;  // the pile's amount at successive frames
    bool done;
  } cases[] = {
      {{0, 10, 20, 40}, false},
      {{0, 10, 20, 0}, true},
      {{30, 30, 10}, true},  // collected while money came in: some stays on the pile
      {{50}, false},
  };
  for (const auto& c : cases) {
    eng::Scene scene;
    auto& pile = scene.CreateObject("SellMoney").AddComponent<game::MoneyDrop>();
    auto& step = scene.CreateObject("GuideCollect");
    step.AddComponent<game::MoneyPileGuide>().pile = &pile;
    for (int amount : c.amounts) {
      pile.currentMoneyAmount = amount;
      scene.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(!step.IsActive(), c.done) << c.amounts.size() << " frames ending at " << c.amounts.back();
  }
}

}  // namespace
