#pragma once
// The customer scene plus the service side: a cashier with its order board, a sell station
// with its money pile and hand-over point, food counters, tables with plates and chairs.
// The head queue slot lies in both the cashier's and the station's volume; the player's
// serving spot lies in the station's volume only.
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/customers/CustomerFixture.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyPool.h"
#include "game/production/TableInventory.h"
#include "game/service/NpcOrderSystem.h"
#include "game/service/SellStation.h"

namespace servicetest {

using customertest::FlatDistance;
using customertest::kFrame;
using eng::Vec3;

class ServiceFixture : public customertest::CustomerFixture {
protected:
  static constexpr Vec3 kServingSpot{30.0f, 1.5f, 2.5f};
  static constexpr Vec3 kAway{30.0f, 1.5f, 12.0f};

  ServiceFixture() {
    AddSlots(3);
    AddExit();
    AddSign();
    burgerTemplate = &scene->CreateObject("Burger", &scene->Templates());
    eng::GameObject& coin = scene->CreateObject("Coin", &scene->Templates());
    auto& moneyPool = scene->CreateObject("MoneyPool").AddComponent<game::MoneyPool>();
    moneyPool.moneyPrefab = &coin;
    moneyPool.initialPoolSize = 10;
  }

  // A counter (or plate) named `name` holding `count` burgers.
  game::TableInventory& AddCounter(const std::string& name, Vec3 position, int count, int capacity = 21,
                                   eng::GameObject* parent = nullptr) {
    eng::GameObject& o = scene->CreateObject(name, parent);
    o.transform.SetPosition(position);
    auto& stock = o.AddComponent<game::TableInventory>();
    stock.itemPrefab = burgerTemplate;
    stock.maxCapacity = capacity;
    for (int i = 0; i < count; ++i) stock.AddItem();
    return stock;
  }

  // The cashier at the head slot; only the grill is open unless told otherwise.
  game::NpcOrderSystem& AddCashier(bool grill = true, bool fries = false, bool soda = false) {
    eng::GameObject& o = AddVolume("Cashier", SlotPosition(0), Vec3(1.5f, 3.0f, 1.5f));
    auto& orders = o.AddComponent<game::NpcOrderSystem>();
    auto machine = [this](const char* name, bool open) {
      eng::GameObject& m = scene->CreateObject(name);
      m.SetActive(open);
      return eng::Ref<eng::GameObject>(m);
    };
    orders.burgerGrillObject = machine("Grill", grill);
    orders.friesMachineObject = machine("FriesMachine", fries);
    orders.sodaMachineObject = machine("SodaMachine", soda);
    board = &scene->CreateObject("OrderBoard");
    orders.cashierOrderCanvas = board;
    orders.orderImage = &board->AddComponent<eng::Image>();
    orders.orderText = &board->AddComponent<eng::Text>();
    orders.burgerSprite = "burger";
    orders.friesSprite = "fries";
    orders.sodaSprite = "soda";
    return orders;
  }

  // The station: its volume takes in the head slot and the serving spot.
  game::SellStation& AddStation(game::TableInventory* burgerCounter) {
    eng::GameObject& o = AddVolume("SellStation", Vec3(30.0f, 1.5f, 1.0f), Vec3(2.0f, 3.0f, 4.0f));
    auto& station = o.AddComponent<game::SellStation>();
    if (burgerCounter) station.burgerTable = &burgerCounter->Owner();
    station.npcTransform = &scene->CreateObject("HandOver");
    station.npcTransform->transform.SetPosition(Vec3(30.0f, 1.5f, 0.5f));
    eng::GameObject& pileObject = AddVolume("MoneyDrop", Vec3(26.0f, 0.5f, 8.0f), Vec3(1.0f, 1.0f, 1.0f));
    pile = &pileObject.AddComponent<game::MoneyDrop>();
    station.moneyDrop = pile;
    eng::GameObject& marker = scene->CreateObject("Marker");
    station.targetImage = &marker.AddComponent<eng::Image>();
    station.originalSprite = "marker";
    station.activeSprite = "marker_active";
    eng::GameObject& timer = scene->CreateObject("BonusTimer");
    station.timerText = &timer.AddComponent<eng::Text>();
    station.bonusIndicatorObject = &scene->CreateObject("BonusIndicator");
    station.bonusIndicatorObject->SetActive(false);
    return station;
  }

  // A table with a burger plate and the given chairs (volumes with chair tags).
  game::Table& AddTable(Vec3 position, int plateCapacity = 21) {
    eng::GameObject& o = scene->CreateObject("Table");
    o.transform.SetPosition(position);
    auto& table = o.AddComponent<game::Table>();
    table.burgerInventory = &AddCounter("BurgerPlate", position + Vec3(0.0f, 0.5f, 0.0f), 0, plateCapacity, &o);
    return table;
  }

  // The random seed with which the next order of the only open kind has `quantity` items.
  static uint64_t SeedForQuantity(const game::NpcOrderSystem& orders, int quantity) {
    for (uint64_t seed = 1;; ++seed) {
      eng::Random::Seed(seed);
      if (orders.GenerateOrder().Quantity == quantity) return seed;
    }
  }

  // A customer that has walked up to the head slot and been given an order of `quantity`.
  game::NPCController& CustomerAtHead(const game::NpcOrderSystem& orders, int quantity) {
    game::NPCController& c = AddCustomer();
    scene->Step(kFrame);
    eng::Random::Seed(SeedForQuantity(orders, quantity));
    c.GetComponent<eng::Rigidbody>()->MoveTo(SlotPosition(0));
    scene->Step(kFrame);
    return c;
  }

  void MoveTo(eng::GameObject& o, Vec3 position) { o.GetComponent<eng::Rigidbody>()->MoveTo(position); }

  eng::GameObject* burgerTemplate = nullptr;
  eng::Ref<eng::GameObject> board;
  eng::Ref<game::MoneyDrop> pile;
};

}  // namespace servicetest
