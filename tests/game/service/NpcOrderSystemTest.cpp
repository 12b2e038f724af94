/*
 * Checks how a customer order is drawn from the open machines, shown on the board, counted down
 * and closed. Tests set up a cashier with chosen machines, step a frame and then bring a customer
 * to the first queue slot, which draws the order. Counting down with DecreaseOrderQuantity leaves
 * the board up until CompleteCurrentOrder, whereas ProcessOrderItem closes the order itself when
 * the quantity is used up. Draws come from the shared random generator, so tests that depend on a
 * particular result seed it first.
 */
#include "ServiceFixture.h"

#include <map>

namespace servicetest {
namespace {

class NpcOrderSystemTest : public ServiceFixture {
protected:
  std::string BoardText() const { return board->GetComponent<eng::Text>()->text; }
  std::string BoardSprite() const { return board->GetComponent<eng::Image>()->sprite; }
};

struct MenuCase {
  bool grill, fries, soda;
  std::vector<std::string> kinds;
};

// WithParamInterface adds the parameter to a fixture that is already a test class; TestWithParam
// would bring in a second testing::Test base.
class OrderMenuTest : public NpcOrderSystemTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(OrderMenuTest, OrdersAreOneOrTwoOfAnOpenKindEachEquallyLikely) {
  const MenuCase& menu = GetParam();
  auto& orders = AddCashier(menu.grill, menu.fries, menu.soda);
  scene->Step(kFrame);
  // Seeding after the first frame keeps draws made during that frame from shifting the sequence,
  // so the counts repeat from run to run.
  eng::Random::Seed(7);
  constexpr int kOrders = 6000;
  std::map<std::string, int> kinds;
  std::map<int, int> quantities;
  for (int i = 0; i < kOrders; ++i) {
    const game::NpcOrderSystem::Order order = orders.GenerateOrder();
    ++kinds[order.Item];
    ++quantities[order.Quantity];
  }
  // Sizes are checked before the maps are indexed, because operator[] would add a missing key with
  // a count of 0. The tolerance is 6000 * 0.03 = 180, so with three kinds open each must be drawn
  // 2000 times, give or take 180.
  ASSERT_EQ(kinds.size(), menu.kinds.size());
  for (const std::string& kind : menu.kinds)
    EXPECT_NEAR(kinds[kind], kOrders / static_cast<double>(menu.kinds.size()), kOrders * 0.03) << kind;
  ASSERT_EQ(quantities.size(), 2u);  // never 3, never 0
  EXPECT_NEAR(quantities[1], kOrders / 2, kOrders * 0.03);
  EXPECT_NEAR(quantities[2], kOrders / 2, kOrders * 0.03);
}

INSTANTIATE_TEST_SUITE_P(Menus, OrderMenuTest,
                         ::testing::Values(MenuCase{true, false, false, {"Burger"}},
                                           MenuCase{false, true, true, {"French Fries", "Soda"}},
                                           MenuCase{true, true, true, {"Burger", "French Fries", "Soda"}}));

TEST_F(NpcOrderSystemTest, AMachineUnderAnInactiveParentIsNotOnTheMenu) {
  auto& orders = AddCashier(true, true, false);
  eng::GameObject& shop = scene->CreateObject("ClosedShop");
  shop.SetActive(false);
  // The fries machine is opened by AddCashier and only its new parent is inactive, so the menu
  // must look at the state of the whole hierarchy.
  orders.friesMachineObject->transform.SetParent(&shop);
  scene->Step(kFrame);
  EXPECT_EQ(orders.GetAvailableItems(), (std::vector<std::string>{"Burger"}));
}

TEST_F(NpcOrderSystemTest, ACustomerArrivingGetsAnOrderOnTheBoard) {
  auto& orders = AddCashier();
  scene->Step(kFrame);
  EXPECT_FALSE(board->IsActive());
  EXPECT_EQ(orders.GetCurrentOrder().Quantity, 0);
  CustomerAtHead(orders, 2);
  EXPECT_EQ(orders.GetCurrentOrder().Item, "Burger");
  EXPECT_EQ(orders.GetCurrentOrder().Quantity, 2);
  EXPECT_TRUE(board->IsActive());
  EXPECT_EQ(BoardText(), "2");
  EXPECT_EQ(BoardSprite(), "burger");
}

TEST_F(NpcOrderSystemTest, WithNothingOpenThereIsNoOrderAndNoBoard) {
  auto& orders = AddCashier(false, false, false);
  scene->Step(kFrame);
  AddCustomer();
  // This frame lets the customer join the queue, which must hold an entry before index 0 is read.
  scene->Step(kFrame);
  MoveTo(game::NPCController::queue[0]->Owner(), SlotPosition(0));
  scene->Step(kFrame);
  EXPECT_EQ(orders.GetCurrentOrder().Item, "None");
  EXPECT_EQ(orders.GetCurrentOrder().Quantity, 0);
  EXPECT_FALSE(board->IsActive());
}

TEST_F(NpcOrderSystemTest, TheBoardCountsDownToZeroAndOnlyCompletionHidesIt) {
  auto& orders = AddCashier();
  scene->Step(kFrame);
  CustomerAtHead(orders, 2);
  orders.DecreaseOrderQuantity("Soda");  // not this order's kind
  EXPECT_EQ(BoardText(), "2");
  orders.DecreaseOrderQuantity("Burger");
  EXPECT_EQ(BoardText(), "1");
  orders.DecreaseOrderQuantity("Burger");
  EXPECT_EQ(BoardText(), "0");
  EXPECT_TRUE(board->IsActive());
  // One item more than was ordered: the quantity stays at 0 and does not become -1.
  orders.DecreaseOrderQuantity("Burger");
  EXPECT_EQ(orders.GetCurrentOrder().Quantity, 0);
  orders.CompleteCurrentOrder();
  EXPECT_FALSE(board->IsActive());
  EXPECT_EQ(orders.GetCurrentOrder().Item, "None");
}

TEST_F(NpcOrderSystemTest, ProcessingTheWholeQuantityCompletesTheOrder) {
  auto& orders = AddCashier();
  scene->Step(kFrame);
  CustomerAtHead(orders, 2);
  orders.ProcessOrderItem("Burger", 1);
  EXPECT_TRUE(board->IsActive());
  orders.ProcessOrderItem("Burger", 1);
  EXPECT_FALSE(board->IsActive());
  EXPECT_EQ(orders.GetCurrentOrder().Item, "None");
}

TEST_F(NpcOrderSystemTest, ASecondCustomerReplacesTheOrder) {
  auto& orders = AddCashier(false, false, true);
  scene->Step(kFrame);
  CustomerAtHead(orders, 1);
  orders.DecreaseOrderQuantity("Soda");
  game::NPCController& second = AddCustomer();
  scene->Step(kFrame);
  // Picks a seed that yields a quantity of 2 and sets it right before the arrival, so no other
  // frame can use up the draw. The first order stands at 0 by then, so a 2 can only come from a
  // new order.
  eng::Random::Seed(SeedForQuantity(orders, 2));
  MoveTo(second.Owner(), SlotPosition(0) + Vec3(0.3f, 0.0f, 0.0f));
  scene->Step(kFrame);
  EXPECT_EQ(orders.GetCurrentOrder().Quantity, 2);
  EXPECT_EQ(BoardText(), "2");
  EXPECT_EQ(BoardSprite(), "soda");
}

TEST_F(NpcOrderSystemTest, ACustomerLeavingHidesTheBoardForGood) {
  auto& orders = AddCashier();
  scene->Step(kFrame);
  game::NPCController& c = CustomerAtHead(orders, 2);
  MoveTo(c.Owner(), Vec3(30.0f, 1.5f, -5.0f));
  scene->Step(kFrame);
  EXPECT_FALSE(board->IsActive());
  // The order outlives the customer: its quantity drops from 2 to 1, but the hidden board is
  // neither shown again nor rewritten, so its text still reads 2.
  orders.DecreaseOrderQuantity("Burger");
  EXPECT_FALSE(board->IsActive());
  EXPECT_EQ(BoardText(), "2");
  EXPECT_EQ(orders.GetCurrentOrder().Quantity, 1);
}

}  // namespace
}  // namespace servicetest
