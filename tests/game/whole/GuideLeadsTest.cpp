// Where the guide leads once the first loop has been played, in the real level: to the next
// machine to buy while the wallet can pay for it; while it cannot, to the step of the
// loop that earns (the money pile, the sell station, the feeder, the machine), with the
// coins still missing on the screen; and, while customers wait for a chair, to the dirty
// chair nearest the cook, also after the first-play guide is over.
#include "app/core/GameSession.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Text.h"
#include "game/effects/ArrowAboveObject.h"
#include "game/effects/LoopGuide.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/production/BurgerMaker.h"
#include "game/production/TableInventory.h"
#include "game/service/Chair.h"
#include "game/service/NpcOrderSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using eng::Vec3;

constexpr float kDt = 1.0f / 60.0f;

class GuideLeads : public ::testing::Test {
protected:
  void SetUp() override {
    app::SessionOptions options;
    options.dataDir = folder.Path();
    options.fresh = true;
    options.seed = 7;
    std::string error;
    ASSERT_TRUE(session.Open(options, error)) << error;
    S().Step(kDt);
    guide = S().FindFirst<game::ArrowAboveObject>();
    wallet = S().FindFirst<game::MoneyManager>();
    ASSERT_TRUE(guide && wallet);
    // The first loop played: the grill bought, its steps done; the guide moves on to the
    // cashier's pay point, one step a frame.
    for (const char* path : {"StartMony", "GrillPurchaseSpot", "GuideFeed", "GuideServe", "GuideCollect", "GuideClean"})
      S().FindPath(path)->SetActive(false);
    S().FindPath("GrillStation")->SetActive(true);
    for (int i = 0; i < 10; ++i) S().Step(kDt);
    ASSERT_EQ(Target(), S().FindPath("GrillStation/HireCashier"));
  }
  eng::Scene& S() { return session.Scene(); }
  const eng::GameObject* Target() const { return guide->targets[static_cast<size_t>(guide->CurrentTargetIndex())].Get(); }
  // Where the cook stands to work at a station: the middle of its volume, on the floor.
  Vec3 StandingPlace(const char* path) {
    const eng::GameObject* o = S().FindPath(path);
    for (const eng::Collider* c : o->GetComponents<eng::Collider>())
      if (c->isTrigger) return {c->World().center.x, o->transform.Position().y, c->World().center.z};
    return o->transform.Position();
  }
  // The guide's arrow hovers just over `at`.
  void ExpectArrowOver(const eng::GameObject& arrow, Vec3 at, const std::string& what) {
    const Vec3 over = arrow.transform.Position();
    EXPECT_NEAR(over.x, at.x, 1e-3f) << what;
    EXPECT_NEAR(over.z, at.z, 1e-3f) << what;
    EXPECT_GT(over.y, at.y + 0.1f) << what;
    EXPECT_LT(over.y, at.y + 1.5f) << what;
  }
  // The line on the screen that says how many coins the next purchase still lacks; empty
  // when it is not up.
  std::string Shortfall() {
    const eng::GameObject* sign = S().FindPath("HUD/Shortfall");
    if (!sign || !sign->IsActiveInScene()) return "";
    const eng::Text* text = S().FindPath("HUD/Shortfall/Label")->GetComponent<eng::Text>();
    return text ? text->text : "";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) S().Step(kDt);
  }
  game::Chair* ChairNearest(Vec3 p, const game::Chair* besides = nullptr) {
    game::Chair* best = nullptr;
    for (game::Chair* c : S().FindAll<game::Chair>())
      if (c != besides && (!best || eng::Distance(c->OwnerTransform().Position(), p) <
                                        eng::Distance(best->OwnerTransform().Position(), p)))
        best = c;
    return best;
  }

  TempFolder folder;
  app::GameSession session;
  game::ArrowAboveObject* guide = nullptr;
  game::MoneyManager* wallet = nullptr;
};

TEST_F(GuideLeads, WhileThePadCostsMoreThanTheWalletTheGuideLeadsToTheWorkThatEarns) {
  auto* grill = S().FindPath("GrillStation/Grill")->GetComponent<game::BurgerMaker>();
  auto* counter = S().FindPath("ServiceCounter/tableburger")->GetComponent<game::TableInventory>();
  auto* pile = S().FindPath("SellMoney")->GetComponent<game::MoneyDrop>();
  ASSERT_TRUE(grill && counter && pile);
  // Each case adds one more thing the loop has to offer; the guide takes the latest step.
  const struct {
    const char* what;
    std::function<void()> make;
    const char* lead;
  } steps[] = {
      {"nothing made yet: cook", [] {}, "GrillStation/Grill"},
      {"burgers on the grill: take them to the counter", [&] { grill->CreateNewBurger(); }, "GrillStation/GrillFeeder"},
      {"burgers on the counter: sell them", [&] { counter->AddItem(); }, "SellStation"},
      {"money on the pile: pick it up", [&] { pile->AddMoney(20); }, "SellMoney"},
  };
  for (const auto& step : steps) {
    step.make();
    Frames(2);
    EXPECT_EQ(Target(), S().FindPath("GrillStation/HireCashier")) << "the step to do stays the purchase";
    ExpectArrowOver(guide->Owner(), StandingPlace(step.lead), step.what);
    EXPECT_EQ(Shortfall(), "Need 150 more") << step.what;
  }
  // Part of the price in the wallet: the rest is what is missing.
  wallet->AddMoney(40);
  Frames(2);
  EXPECT_EQ(Shortfall(), "Need 110 more");
  ExpectArrowOver(guide->Owner(), StandingPlace("SellMoney"), "still short");
  // Enough for the pad: the guide points at it and the line goes.
  wallet->AddMoney(110);
  Frames(2);
  ExpectArrowOver(guide->Owner(), S().FindPath("GrillStation/HireCashier")->transform.Position() +
                                      Vec3(0, game::ArrowAboveObject::SignTop(*S().FindPath("GrillStation/HireCashier")), 0),
                  "the wallet holds the price");
  EXPECT_EQ(Shortfall(), "");
}

TEST_F(GuideLeads, WithAnOrderUpTheGuideLeadsToTheFoodItAsksFor) {
  // The soda machine bought as well; the first customer reaches the cashier and orders.
  for (const char* path : {"SodaMachine", "SodaFeeder"}) S().FindPath(path)->SetActive(true);
  const auto* orders = S().FindFirst<game::NpcOrderSystem>();
  ASSERT_NE(orders, nullptr);
  for (int i = 0; i < 60 * 60 && orders->GetCurrentOrder().Quantity == 0; ++i) S().Step(kDt);
  const std::string ordered = orders->GetCurrentOrder().Item;
  ASSERT_TRUE(ordered == "Burger" || ordered == "Soda") << ordered;
  const bool burger = ordered == "Burger";
  // Food of the other kind on its counter does not serve this customer: cook what is asked.
  S().FindPath(burger ? "ServiceCounter/tablesoda" : "ServiceCounter/tableburger")->GetComponent<game::TableInventory>()->AddItem();
  Frames(2);
  ExpectArrowOver(guide->Owner(), StandingPlace(burger ? "GrillStation/Grill" : "SodaMachine"), "cook the " + ordered);
  // Made: to its counter, then sell it.
  (burger ? S().FindPath("GrillStation/Grill") : S().FindPath("SodaMachine"))->GetComponent<game::BurgerMaker>()->CreateNewBurger();
  Frames(2);
  ExpectArrowOver(guide->Owner(), StandingPlace(burger ? "GrillStation/GrillFeeder" : "SodaFeeder"), "feed the " + ordered);
  S().FindPath(burger ? "ServiceCounter/tableburger" : "ServiceCounter/tablesoda")->GetComponent<game::TableInventory>()->AddItem();
  Frames(2);
  ExpectArrowOver(guide->Owner(), StandingPlace("SellStation"), "sell the " + ordered);
}

TEST_F(GuideLeads, WhileCustomersWaitForAChairTheGuideLeadsToTheDirtyChairNearestTheCook) {
  wallet->AddMoney(1000);  // nothing to earn first
  eng::GameObject* player = S().FindFirstWithTag("Player");
  game::Chair* near = ChairNearest(player->transform.Position());
  game::Chair* next = ChairNearest(player->transform.Position(), near);
  game::Chair* far = ChairNearest(Vec3(0.0f, 1.5f, -100.0f));
  ASSERT_TRUE(near && next && far && far != near && far != next);
  for (game::Chair* c : {far, next}) {
    c->Reserve();
    c->Vacate();
  }
  Frames(2);
  ExpectArrowOver(guide->Owner(), S().FindPath("GrillStation/HireCashier")->transform.Position() +
                                      Vec3(0, game::ArrowAboveObject::SignTop(*S().FindPath("GrillStation/HireCashier")), 0),
                  "dirty chairs alone are no hurry");

  eng::GameObject* sign = S().FindPath("NoChairSign");
  sign->SetActive(true);  // a served customer finds no chair
  Frames(2);
  ExpectArrowOver(guide->Owner(), next->OwnerTransform().Position(), "the nearer dirty chair");
  wallet->SubtractMoney(wallet->playerMoney);
  Frames(2);
  ExpectArrowOver(guide->Owner(), next->OwnerTransform().Position(), "the queue before the money");
  EXPECT_EQ(Shortfall(), "Need 150 more");

  // After the first-play guide the loop's own arrow leads there.
  for (const auto& target : guide->targets) target->SetActive(false);
  Frames(12);
  ASSERT_FALSE(guide->Owner().IsActiveInScene());
  EXPECT_EQ(Shortfall(), "") << "the line goes with the guide";
  const game::LoopGuide* loop = S().FindFirst<game::LoopGuide>();
  ASSERT_NE(loop, nullptr);
  const eng::Renderer* arrow = loop->GetComponent<eng::Renderer>();
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->shown);
  ExpectArrowOver(loop->Owner(), next->OwnerTransform().Position(), "after the first play");

  sign->SetActive(false);  // a chair was found
  Frames(2);
  EXPECT_FALSE(arrow->shown) << "no customer waits";
}

}  // namespace
