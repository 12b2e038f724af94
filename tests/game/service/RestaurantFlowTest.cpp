// A small restaurant run end to end: customers come out of the pool, queue, are served
// at the station, sit, eat, leave dirty chairs that the player cleans, and queue again.
#include "ServiceFixture.h"

#include <map>

namespace servicetest {
namespace {

// What one customer has been seen doing, in the order of its round.
struct Round {
  bool served = false;
  bool sat = false;
  const game::Chair* chair = nullptr;
  bool leftDirtyChair = false;
  bool rejoined = false;
};

class RestaurantFlowTest : public ServiceFixture {
protected:
  RestaurantFlowTest() {
    counter = &AddCounter("TableBurger", Vec3(28.0f, 1.0f, 2.0f), 3);
    AddCashier();
    station = &AddStation(counter);
    table = &AddTable(Vec3(24.0f, 0.5f, -6.0f));
    chairs = {&AddChair(Vec3(22.0f, 1.0f, -6.0f), "RightChair", table),
              &AddChair(Vec3(26.0f, 1.0f, -6.0f), "LeftChair", table)};
    auto& pool = scene->CreateObject("NPCPool").AddComponent<game::NPCPool>();
    pool.npcPrefab = customerTemplate;
    pool.initialPoolSize = 3;
    auto& spawner = scene->CreateObject("NPCSpawner").AddComponent<game::NPCSpawner>();
    spawner.waypoints = slots;
    spawner.targetPosition = exitPoint;
    spawner.noAvailableChairCanvas = sign;
    player = &AddPlayer(kServingSpot);
    BuildNav();
  }

  // The player serves at the station and goes to clean whenever a chair is dirty.
  void PlayerDoesTheRounds() {
    Vec3 spot = kServingSpot;
    for (game::Chair* chair : chairs)
      if (chair->NeedsCleaning()) spot = chair->OwnerTransform().Position();
    if (FlatDistance(player->transform.Position(), spot) > 0.01f) MoveTo(*player, spot);
  }

  void KeepCounterStocked() {
    while (counter->ItemCount() < 3) {
      counter->AddItem();
      ++stocked;
    }
  }

  void Observe() {
    for (game::NPCController* c : scene->FindAll<game::NPCController>()) {
      Round& r = rounds[c];
      if (c->IsReadyToSit()) r.served = true;
      if (r.served && c->IsSitting() && !r.sat) {
        r.sat = true;
        r.chair = c->CurrentChair();
      }
      if (r.sat && !c->IsSitting() && r.chair && r.chair->NeedsCleaning()) r.leftDirtyChair = true;
      if (r.leftDirtyChair && c->IsInQueue() && !c->IsReadyToSit()) r.rejoined = true;
    }
  }

  bool EveryoneHasGoneRound() const {
    if (rounds.size() != 3) return false;
    for (const auto& [c, r] : rounds)
      if (!r.rejoined) return false;
    return true;
  }

  static int ItemsHandedOver(const eng::LogCapture& log) {
    int n = 0;
    for (const eng::LogLine& line : log.Lines()) n += line.text.rfind("Added Burger. Total: ", 0) == 0;
    return n;
  }

  game::TableInventory* counter = nullptr;
  game::SellStation* station = nullptr;
  game::Table* table = nullptr;
  std::vector<game::Chair*> chairs;
  eng::GameObject* player = nullptr;
  int stocked = 3;
  std::map<const game::NPCController*, Round> rounds;
};

TEST_F(RestaurantFlowTest, EveryCustomerIsServedSitsEatsAndQueuesAgain) {
  eng::Random::Seed(42);
  eng::LogCapture log;
  for (int frame = 0; frame < 60 * 400 && !EveryoneHasGoneRound(); ++frame) {
    PlayerDoesTheRounds();
    KeepCounterStocked();
    scene->Step(kFrame);
    Observe();
  }
  fprintf(stderr, "DEBUG t=%f handed=%d\n", scene->time.time, ItemsHandedOver(log));
  ASSERT_EQ(rounds.size(), 3u);
  for (const auto& [c, r] : rounds) {
    EXPECT_TRUE(r.served) << c->Owner().Path();
    EXPECT_TRUE(r.sat) << c->Owner().Path();
    EXPECT_TRUE(r.leftDirtyChair) << c->Owner().Path();
    EXPECT_TRUE(r.rejoined) << c->Owner().Path();
  }
  // Nobody stands in line twice, and the crowd is the three customers the markers allow.
  EXPECT_LE(game::NPCController::queue.size(), 3u);
  EXPECT_EQ(scene->FindAll<game::NPCController>().size(), 3u);

  // Every burger that left the counter reached a customer and was paid for once.
  const int handedOver = ItemsHandedOver(log);
  EXPECT_GE(handedOver, 3);
  EXPECT_EQ(stocked - counter->ItemCount(), handedOver);
  EXPECT_EQ(pile->currentMoneyAmount, handedOver * station->moneyPerItem);
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);
}

}  // namespace
}  // namespace servicetest
