/*
 * Walks a player into a pile of money and checks the credit to the wallet, the tokens that fly,
 * the sounds, the saved file and the log. A test makes a pile with MakePile, steps a frame or two
 * so that the stack is laid out, calls Enter, and then uses RunUntil to look at moments counted
 * from that entry. The wallet is credited at the entry while the pile is emptied about 0.4 s
 * later, so many checks come in pairs at 0.38 s and 0.42 s. The expected sums rest on a wallet
 * that starts at 1000 and a pool that starts with 50 idle tokens.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/money/MoneyPool.h"
#include "game/money/StartMony.h"
#include "game/persistence/ObjectStateManager.h"
#include "SavingScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;
const eng::Vec3 kPilePosition{2.0f, 0.0f, 3.0f};
// Well outside the pile's volume, which reaches 1 unit from its position to each side.
const eng::Vec3 kAway{20.0f, 0.0f, 0.0f};

// The wallet, the token pool, the player away from the pile, and one pile with its two
// sounds. The pile is a MoneyDrop or a StartMony.
class MoneyPileTest : public ::testing::Test {
protected:
  MoneyPileTest() {
    // The template lives under Templates, so it is not among the scene's roots that Flying
    // searches. Its name matters too: Flying picks out tokens by the name "Money".
    auto& token = scene.CreateObject("Money", &scene.Templates());
    pool = &scene.CreateObject("MoneyPool").AddComponent<game::MoneyPool>();
    pool->moneyPrefab = token;

    label = &scene.CreateObject("MoneyText").AddComponent<eng::Text>();
    wallet = &scene.CreateObject("MoneyManager").AddComponent<game::MoneyManager>();
    wallet->moneyText = label;

    player = &scene.CreateObject("Player");
    player->SetTag("Player");
    player->transform.SetPosition(kAway);
    body = &player->AddComponent<eng::Rigidbody>();
    body->isKinematic = true;
    player->AddComponent<eng::Collider>().shape = "capsule";
  }

  // Makes a pile of either kind at kPilePosition. The amount is written straight into the field,
  // without AddMoney, so the stack shows it only after a frame has been stepped. The volume is 2
  // units wide, and a trigger, so the player can stand inside it.
  template <class Pile>
  Pile& MakePile(int amount, const char* name = "Pile") {
    auto& object = scene.CreateObject(name);
    object.transform.SetPosition(kPilePosition);
    auto& volume = object.AddComponent<eng::Collider>();
    volume.isTrigger = true;
    volume.size = {2.0f, 2.0f, 2.0f};
    auto& pile = object.AddComponent<Pile>();
    pile.moneyManager = wallet;
    pile.targetObject = player;
    pile.currentMoneyAmount = amount;
    // The fixture's sound pointers follow the pile made last; a test with several piles can count
    // only the newest one's sounds.
    collectSound = &scene.CreateObject("CollectSound", &object).AddComponent<eng::AudioSource>();
    cashRegister = &scene.CreateObject("CashRegister", &object).AddComponent<eng::AudioSource>();
    pile.MonyCollectSound = collectSound;
    pile.CashRegisterSound = cashRegister;
    return pile;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(kDt);
  }
  // Runs until the game clock reaches `seconds` after the entry.
  void RunUntil(double seconds) {
    while (scene.time.time < entryTime + seconds - 1e-6) scene.Step(kDt);
  }
  // Walks the player into the pile and runs to the frame of entry (the volume calls run
  // in the fixed steps).
  void Enter() {
    body->MoveTo(kPilePosition);
    // Stops at the first frame with an overlapping pair, so that entryTime is the frame of entry
    // and not a later one. The player must be outside the pile beforehand: with a pair already
    // there the loop would not step at all, and the old overlap would be taken for a new entry.
    for (int i = 0; i < 5 && scene.Physics().PairCount() == 0; ++i) scene.Step(kDt);
    ASSERT_EQ(scene.Physics().PairCount(), 1u);
    entryTime = scene.time.time;
  }
  // The frames let the physics notice that the overlap has ended, which a following Enter depends
  // on.
  void Leave() {
    body->MoveTo(kAway);
    Frames(3);
  }
  // Tokens out of the pool and not lying on any stack: the ones in flight.
  std::vector<eng::GameObject*> Flying() const {
    // Tokens on a stack are children of their pile and so are not roots, and a token handed back
    // to the pool is inactive. What remains among the active roots is in the air.
    std::vector<eng::GameObject*> out;
    for (eng::GameObject* root : scene.Roots())
      if (root->Name() == "Money" && root->IsActiveInScene()) out.push_back(root);
    return out;
  }

  // Owns the objects and components that the pointers below refer to. The two sounds stay null
  // until MakePile has been called.
  eng::Scene scene;
  game::MoneyPool* pool = nullptr;
  eng::Text* label = nullptr;
  game::MoneyManager* wallet = nullptr;
  eng::GameObject* player = nullptr;
  eng::Rigidbody* body = nullptr;
  eng::AudioSource* collectSound = nullptr;
  eng::AudioSource* cashRegister = nullptr;
  // Game time of the latest Enter, and the zero point for RunUntil. A second Enter moves it.
  double entryTime = 0.0;
};

struct StackCase {
  int amount;
  int tokens;
};

class MoneyDropStackTest : public MoneyPileTest, public ::testing::WithParamInterface<StackCase> {};

// The stack holds amount / 10 tokens, rounded down and kept between 0 and 250. The pool gives from
// its 50 and makes more when they run out: 70 coins leave 43 idle, while 2,499 coins need 249
// tokens and leave none.
TEST_P(MoneyDropStackTest, ShowsOneTokenPerTenCoinsUpTo250) {
  auto& pile = MakePile<game::MoneyDrop>(GetParam().amount);
  Frames(1);
  EXPECT_EQ(static_cast<int>(pile.StackTokens().size()), GetParam().tokens);
  EXPECT_EQ(static_cast<int>(pool->IdleCount()), std::max(0, 50 - GetParam().tokens));
}

// Amounts lie on both sides of each step: 9 and 10 for the first token, 2,499 and 2,500 for the
// cap. A negative amount shows an empty stack.
INSTANTIATE_TEST_SUITE_P(Amounts, MoneyDropStackTest,
                         ::testing::Values(StackCase{-30, 0}, StackCase{0, 0}, StackCase{9, 0}, StackCase{10, 1},
                                           StackCase{19, 1}, StackCase{60, 6}, StackCase{70, 7},
                                           StackCase{2'499, 249}, StackCase{2'500, 250}, StackCase{1'000'000, 250}));

class StartMonyStackTest : public MoneyPileTest, public ::testing::WithParamInterface<StackCase> {};

// The starting pile lays one token for twice as many coins, under the same cap: 139 / 20 gives 6,
// and 5,000 coins reach 250.
TEST_P(StartMonyStackTest, ShowsOneTokenPerTwentyCoinsUpTo250) {
  auto& pile = MakePile<game::StartMony>(GetParam().amount);
  Frames(1);
  EXPECT_EQ(static_cast<int>(pile.StackTokens().size()), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(Amounts, StartMonyStackTest,
                         ::testing::Values(StackCase{0, 0}, StackCase{19, 0}, StackCase{20, 1}, StackCase{139, 6},
                                           StackCase{4'999, 249}, StackCase{5'000, 250}, StackCase{90'000, 250}));

TEST_F(MoneyPileTest, LaysTheStackOutInLayersOfSixAlongTheWorldAxes) {
  auto& pile = MakePile<game::MoneyDrop>(2'500);
  pile.Owner().transform.SetEulerAngles({0.0f, 45.0f, 0.0f});  // the pile's own turn plays no part
  Frames(1);
  const auto& stack = pile.StackTokens();
  ASSERT_EQ(stack.size(), 250u);
  // A layer is three tokens along x, 0.32 apart, by two along z, 0.62 apart; layers are 0.04 high.
  // Token 249 is in layer 249 / 6 = 41 with remainder 3: height 41 x 0.04 = 1.64, first column,
  // second row.
  const struct {
    int index;
    eng::Vec3 offset;
  } cases[] = {{0, {0.0f, 0.0f, 0.0f}},      {1, {0.32f, 0.0f, 0.0f}},    {2, {0.64f, 0.0f, 0.0f}},
               {3, {0.0f, 0.0f, 0.62f}},     {5, {0.64f, 0.0f, 0.62f}},   {6, {0.0f, 0.04f, 0.0f}},
               {10, {0.32f, 0.04f, 0.62f}},  {249, {0.0f, 1.64f, 0.62f}}};
  for (const auto& c : cases) {
    const eng::Vec3 p = stack[c.index]->transform.Position() - kPilePosition;
    EXPECT_NEAR(p.x, c.offset.x, 1e-4f) << c.index;
    EXPECT_NEAR(p.y, c.offset.y, 1e-4f) << c.index;
    EXPECT_NEAR(p.z, c.offset.z, 1e-4f) << c.index;
  }
  for (const auto& t : stack) {
    // The tokens are children of the turned pile and still lie along the world axes, so their
    // positions have to be set in world space.
    EXPECT_EQ(t->transform.Parent(), &pile.Owner());
    EXPECT_TRUE(t->IsActiveInScene());
  }
}

TEST_F(MoneyPileTest, PayingInLaysTheWholeStackOutAgain) {
  auto& pile = MakePile<game::MoneyDrop>(0);
  Frames(1);
  // Each payment lays out a stack one token larger. Were the old tokens not handed back first, the
  // seven layouts would take 1 + 2 + ... + 7 = 28 from the pool and leave 22 idle instead of 43.
  for (int i = 0; i < 7; ++i) pile.AddMoney(10);
  EXPECT_EQ(pile.currentMoneyAmount, 70);
  const auto& stack = pile.StackTokens();
  ASSERT_EQ(stack.size(), 7u);
  EXPECT_NEAR(stack[6]->transform.Position().y - stack[0]->transform.Position().y, 0.04f, 1e-5f);
  EXPECT_NEAR(stack[6]->transform.Position().x, kPilePosition.x, 1e-5f);
  // The tokens of the earlier layouts went back to the pool.
  EXPECT_EQ(pool->IdleCount(), 43u);
}

TEST_F(MoneyPileTest, CollectingCreditsTheWholeAmountAtEntryAndEmptiesThePileLater) {
  auto& pile = MakePile<game::MoneyDrop>(45);
  Frames(2);
  Enter();
  // The wallet jumps by the whole amount at once, before any token lands.
  EXPECT_EQ(wallet->playerMoney, 1045);
  EXPECT_EQ(label->text, "1.0K");
  EXPECT_EQ(pile.StackTokens().size(), 4u);

  // The collect sound stops after the fourth token although eight fly, so its count is still 5 at
  // the end. The coins stay on the pile until the flights have all been launched.
  RunUntil(0.30);
  EXPECT_EQ(collectSound->PlayCount(), 5);  // the entry and the first four tokens
  EXPECT_EQ(pile.currentMoneyAmount, 45);
  EXPECT_EQ(pile.StackTokens().size(), 4u);
  EXPECT_EQ(cashRegister->PlayCount(), 0);

  RunUntil(0.38);
  // Eight tokens fly whatever the amount; they come from the pool and not from the stack, which
  // still shows its own four.
  EXPECT_EQ(Flying().size(), 8u);
  EXPECT_EQ(pile.currentMoneyAmount, 45);

  RunUntil(0.42);
  EXPECT_EQ(pile.currentMoneyAmount, 0);
  EXPECT_TRUE(pile.StackTokens().empty());
  EXPECT_EQ(cashRegister->PlayCount(), 1);
  EXPECT_EQ(wallet->playerMoney, 1045);
  EXPECT_FALSE(pile.IsCollecting());
  EXPECT_TRUE(pile.Owner().IsActive());

  // The first token leaves at the entry and the others follow one after another. A flight lasts
  // about half a second, so the last ones land well after the pile has been emptied, between these
  // two moments.
  RunUntil(0.80);
  EXPECT_FALSE(Flying().empty());
  RunUntil(0.95);
  EXPECT_TRUE(Flying().empty());
  EXPECT_EQ(pool->IdleCount(), 50u);
  EXPECT_EQ(collectSound->PlayCount(), 5);
}

TEST_F(MoneyPileTest, ASmallAmountShowsNoStackButStillFliesEightTokens) {
  auto& pile = MakePile<game::MoneyDrop>(7);
  Frames(2);
  EXPECT_TRUE(pile.StackTokens().empty());
  Enter();
  EXPECT_EQ(wallet->playerMoney, 1007);
  RunUntil(0.38);
  EXPECT_EQ(Flying().size(), 8u);
  // There is no stack to hold any tokens here, so the eight in flight account for all that are
  // missing: 50 - 8 = 42.
  EXPECT_EQ(pool->IdleCount(), 42u);
}

TEST_F(MoneyPileTest, EnteringAnEmptyPileOnlyRingsTheCollectSound) {
  TempFolder folder;
  auto& saves = AddSaveManager(scene, folder);
  auto& pile = MakePile<game::MoneyDrop>(0);
  pile.saveManager = &saves;
  Frames(2);
  wallet->playerMoney = 777;  // unsaved: a save would write it
  Enter();
  RunUntil(1.0);
  EXPECT_EQ(collectSound->PlayCount(), 1);
  EXPECT_EQ(cashRegister->PlayCount(), 0);
  EXPECT_EQ(wallet->playerMoney, 777);
  EXPECT_EQ(pool->IdleCount(), 50u);
  // The file still says 1000, so entering the empty pile caused no save.
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 1000);
}

TEST_F(MoneyPileTest, AMoneyDropSavesAsSoonAsItIsEmptied) {
  TempFolder folder;
  auto& saves = AddSaveManager(scene, folder);
  auto& pile = MakePile<game::MoneyDrop>(30);
  pile.saveManager = &saves;
  Frames(2);
  Enter();
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 1030);  // the wallet's own save
  RunUntil(0.2);
  // Written past the wallet's own methods, so nothing saves it. The number turns up in the file
  // only once something else saves, which dates the pile's save to between 0.38 s and 0.42 s.
  wallet->playerMoney = 7777;  // unsaved until the pile saves
  RunUntil(0.38);
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 1030);
  RunUntil(0.42);
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 7777);
  // It stays and fills again.
  pile.AddMoney(20);
  EXPECT_EQ(pile.StackTokens().size(), 2u);
}

TEST_F(MoneyPileTest, TheStartingPileSwitchesItselfOffThenSaves) {
  TempFolder folder;
  auto& saves = AddSaveManager(scene, folder);
  auto& pile = MakePile<game::StartMony>(100, "StartMony");
  pile.saveManager = &saves;
  auto& registry = scene.CreateObject("Registry").AddComponent<game::ObjectStateManager>();
  // The registry puts the pile's on or off state into the saved file, where the end of the test
  // looks for it.
  registry.objectsToSave.push_back(pile.Owner());
  saves.objectStateManagers.push_back(&registry);
  Frames(2);
  EXPECT_EQ(pile.StackTokens().size(), 5u);

  Enter();
  EXPECT_EQ(wallet->playerMoney, 1100);
  RunUntil(0.42);
  EXPECT_EQ(pile.currentMoneyAmount, 0);
  EXPECT_TRUE(pile.StackTokens().empty());
  EXPECT_TRUE(pile.Owner().IsActive());
  wallet->playerMoney = 7777;  // unsaved until the pile saves

  // Unlike a MoneyDrop, this pile does not save when it is emptied at about 0.4 s. It stays on for
  // more than a second longer, which gives the last tokens time to land, and the file keeps the
  // wallet's 1100 until then.
  RunUntil(1.55);
  EXPECT_TRUE(pile.Owner().IsActive());
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 1100);

  RunUntil(1.65);
  EXPECT_FALSE(pile.Owner().IsActive());
  const auto saved = ReadSave(scene, folder);
  EXPECT_EQ(saved["playerMoney"], 7777);
  ASSERT_EQ(saved["objects"].size(), 1u);
  EXPECT_EQ(saved["objects"][0]["objectId"], "StartMony");
  // Shows the order of the last two steps: had the pile saved before switching itself off, the
  // file would hold true here and a load would bring the pile back.
  EXPECT_EQ(saved["objects"][0]["isActive"], false);
  // Every flight had landed before the pile went off.
  EXPECT_TRUE(Flying().empty());
}

TEST_F(MoneyPileTest, ASecondEntryDuringACollectionCreditsNothingMore) {
  auto& pile = MakePile<game::MoneyDrop>(50);
  Frames(2);
  Enter();
  EXPECT_EQ(wallet->playerMoney, 1050);
  RunUntil(0.1);
  Leave();
  Enter();
  ASSERT_LT(scene.time.time, entryTime + 0.3);
  Frames(60);
  // The second entry rings the sound but starts no collection of its own: 2 entries + 4 tokens =
  // 6. One ring of the cash register confirms that a single collection ran.
  EXPECT_EQ(collectSound->PlayCount(), 6);  // both entries and the first four tokens
  EXPECT_EQ(wallet->playerMoney, 1050);
  EXPECT_EQ(pile.currentMoneyAmount, 0);
  EXPECT_EQ(cashRegister->PlayCount(), 1);
}

TEST_F(MoneyPileTest, MoneyPaidInDuringACollectionFollowsOnceItEnds) {
  auto& pile = MakePile<game::MoneyDrop>(40);
  Frames(2);
  Enter();
  RunUntil(0.2);
  pile.AddMoney(10);
  pile.AddMoney(20);
  // The first 40 coins are still on the pile although the wallet has them, so the stack shows 40 +
  // 10 + 20 = 70.
  EXPECT_EQ(pile.StackTokens().size(), 7u);

  RunUntil(0.38);
  EXPECT_EQ(wallet->playerMoney, 1040);
  RunUntil(0.45);
  // Emptying takes off what was credited at the entry, not everything: 70 - 40 = 30. The next
  // collection has begun by now, so these 30 are in the wallet and, until it ends, on the pile as
  // well.
  EXPECT_EQ(pile.currentMoneyAmount, 30);
  EXPECT_EQ(pile.StackTokens().size(), 3u);
  // The player still stands on the pile: the coins paid in follow the first ones.
  EXPECT_EQ(wallet->playerMoney, 1070);
  RunUntil(1.0);
  EXPECT_EQ(pile.currentMoneyAmount, 0);
  EXPECT_TRUE(pile.StackTokens().empty());
  EXPECT_EQ(cashRegister->PlayCount(), 2);
}

TEST_F(MoneyPileTest, CoinsPaidIntoThePileThePlayerStandsOnAreHisWithoutSteppingOff) {
  auto& pile = MakePile<game::MoneyDrop>(0);
  Frames(2);
  // The player enters while the pile is empty and does not move again, so there is no further
  // entry to start a collection; the payment itself must do it. The times below all count from
  // this one entry.
  Enter();
  RunUntil(1.0);
  pile.AddMoney(30);
  Frames(2);
  EXPECT_EQ(wallet->playerMoney, 1030);
  RunUntil(2.0);
  EXPECT_EQ(pile.currentMoneyAmount, 0);

  // A full wallet leaves the coins on the pile and takes them once it has room.
  wallet->playerMoney = INT_MAX;
  pile.AddMoney(40);
  RunUntil(3.0);
  // The pile keeps trying while the player stands on it: no new payment or entry comes between
  // here and the moment the wallet has room.
  EXPECT_EQ(pile.currentMoneyAmount, 40);
  wallet->playerMoney = 0;
  RunUntil(4.0);
  EXPECT_EQ(wallet->playerMoney, 40);
  EXPECT_EQ(pile.currentMoneyAmount, 0);
}

TEST_F(MoneyPileTest, AFlyingTokenFollowsAMovingTargetAndIsReturnedWhereItStands) {
  MakePile<game::MoneyDrop>(10);
  Frames(2);
  Enter();
  std::vector<eng::GameObject*> flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  eng::GameObject& token = *flying.front();
  EXPECT_NEAR(eng::Distance(token.transform.Position(), kPilePosition), 0.0f, 1e-5f);

  // The player walks off along x while the token is in the air.
  float highest = 0.0f;
  eng::Vec3 last = token.transform.Position();
  eng::Vec3 target = player->transform.Position();
  // Both positions are read before the step, so when the loop ends they hold the state just before
  // the token was handed back. The player moves 0.05 a frame, about 1.5 units over the flight, so
  // a token aimed at his first position would miss him clearly.
  while (token.IsActive()) {
    last = token.transform.Position();
    target = player->transform.Position();
    highest = std::max(highest, last.y);
    body->MoveTo(player->transform.Position() + eng::Vec3(0.05f, 0.0f, 0.0f));
    scene.Step(kDt);
    // Ends the loop with a failure if the token never lands.
    ASSERT_LT(scene.time.time, entryTime + 1.0);
  }
  EXPECT_NEAR(scene.time.time - entryTime, 0.5, 0.05);
  EXPECT_GT(highest, 0.6f);  // it arcs up before it drops onto the player
  // Handed back at the last point computed: not moved onto the player first.
  EXPECT_EQ(token.transform.Position(), last);
  EXPECT_GT(eng::Distance(last, target), 0.0f);
  EXPECT_LT(eng::Distance(last, target), 0.1f);
  EXPECT_GT(last.x, kPilePosition.x + 1.0f);
}

TEST_F(MoneyPileTest, ATokenDestroyedInFlightIsNotReturned) {
  MakePile<game::MoneyDrop>(10);
  Frames(2);
  Enter();
  std::vector<eng::GameObject*> flying = Flying();
  ASSERT_EQ(flying.size(), 1u);
  scene.DestroyNow(*flying.front());
  RunUntil(1.0);
  // The destroyed token is gone for good: 49 idle, with the others and the stack's one back in the
  // pool. The flight's end must cope with a token that no longer exists.
  EXPECT_EQ(pool->IdleCount(), 49u);
}

TEST_F(MoneyPileTest, OnlyThePlayerCollects) {
  auto& pile = MakePile<game::MoneyDrop>(30);
  Frames(2);
  // The pile's targetObject is still this same object, so it is the tag that decides who may
  // collect.
  player->SetTag("Worker");
  Enter();
  RunUntil(1.0);
  EXPECT_EQ(wallet->playerMoney, 1000);
  EXPECT_EQ(pile.currentMoneyAmount, 30);
  EXPECT_EQ(collectSound->PlayCount(), 0);
}

// The coins on a pile outlast a restart: every payment into it saves, and while a
// collection runs the file counts only the coins the wallet has not been given yet.
TEST_F(MoneyPileTest, ThePilesCoinsAreSavedAsTheyArriveAndNeverTwice) {
  TempFolder folder;
  auto& saves = AddSaveManager(scene, folder);
  auto& pile = MakePile<game::MoneyDrop>(0, "SellMoney");
  pile.saveManager = &saves;
  Frames(2);
  pile.AddMoney(30);
  EXPECT_EQ(ReadSave(scene, folder)["moneyPiles"],
            nlohmann::json::parse(R"([{"objectId": "SellMoney", "currentMoneyAmount": 30}])"));

  Enter();
  EXPECT_EQ(pile.currentMoneyAmount, 30) << "the stack stays while the tokens fly";
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 1030);
  // The pile still shows 30, but the wallet saved beside it already has them. Were 30 written
  // here, a game closed at this moment would pay them out again after loading.
  EXPECT_EQ(ReadSave(scene, folder)["moneyPiles"][0]["currentMoneyAmount"], 0);
  RunUntil(0.2);
  pile.AddMoney(10);
  // The pile itself holds 40 now; the file leaves out the 30 already credited and keeps the 10
  // that are new.
  EXPECT_EQ(ReadSave(scene, folder)["moneyPiles"][0]["currentMoneyAmount"], 10);
  RunUntil(0.45);
  // The player still stands on the pile, so the 10 are in the wallet now.
  EXPECT_EQ(ReadSave(scene, folder)["playerMoney"], 1040);
  EXPECT_EQ(ReadSave(scene, folder)["moneyPiles"][0]["currentMoneyAmount"], 0);
}

TEST_F(MoneyPileTest, ASavedGamePutsThePilesCoinsBack) {
  TempFolder folder;
  folder.Put("savegame.json", R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": 70},
                                                 {"objectId": "Gone", "currentMoneyAmount": 5}]})");
  AddSaveManager(scene, folder);
  auto& pile = MakePile<game::MoneyDrop>(0, "SellMoney");
  eng::LogCapture log;
  // The load reaches the pile during these frames, after it was made with 0 coins. It goes by the
  // object's name, so a saved pile without a namesake in the scene is skipped with a warning.
  Frames(2);
  EXPECT_EQ(pile.currentMoneyAmount, 70);
  EXPECT_EQ(pile.StackTokens().size(), 7u);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning,
                      "Money pile 'Gone' of the saved game is not in the scene; its coins are not restored."),
            1);
  Enter();
  EXPECT_EQ(wallet->playerMoney, 1070);
}

// Saved in the moment between its collection and switching itself off: it switches off
// after the load instead, and pays nothing twice.
TEST_F(MoneyPileTest, AStartingPileSavedEmptySwitchesItselfOffAfterTheLoad) {
  TempFolder folder;
  folder.Put("savegame.json", R"({"moneyPiles": [{"objectId": "StartMony", "currentMoneyAmount": 0}]})");
  auto& saves = AddSaveManager(scene, folder);
  // Made with its usual 100 coins, which the saved 0 has to replace; otherwise the starting money
  // could be collected a second time.
  auto& pile = MakePile<game::StartMony>(100, "StartMony");
  pile.saveManager = &saves;
  Frames(2);
  EXPECT_EQ(pile.currentMoneyAmount, 0);
  EXPECT_TRUE(pile.StackTokens().empty());
  Frames(80);
  EXPECT_FALSE(pile.Owner().IsActive());
  EXPECT_EQ(wallet->playerMoney, 1000);
}

// Near the 32-bit end: a nearly full wallet takes what fits and the rest stays on the pile
// (a starting pile stays in place for it); coins paid into a full pile are lost with a
// warning. No coin goes without a message.
TEST_F(MoneyPileTest, AWalletOrAPileNearlyFullLosesNoCoinWithoutAWord) {
  // The amounts before and after one collection. A null warning means that no warning at all may
  // be logged, not even a different one.
  struct Case {
    const char* name;
    bool startPile;
    int wallet, pile;
    int walletAfter, pileAfter;
    const char* warning;
  };
  // In the second case the wallet has room for 10, so 45 - 10 = 35 coins stay. In the first the 45
  // fit exactly, and reaching INT_MAX is not yet worth a warning.
  const Case cases[] = {
      {"room for all", false, INT_MAX - 45, 45, INT_MAX, 0, nullptr},
      {"room for some", false, INT_MAX - 10, 45, INT_MAX, 35, "The wallet is full: 35 coins stay on the money pile 'Pile'."},
      {"no room", false, INT_MAX, 45, INT_MAX, 45, "The wallet is full: 45 coins stay on the money pile 'Pile'."},
      {"a starting pile with room for some", true, INT_MAX - 10, 45, INT_MAX, 35,
       "The wallet is full: 35 coins stay on the money pile 'Pile'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LogCapture log;
    wallet->playerMoney = c.wallet;
    game::MoneyPile& pile = c.startPile ? static_cast<game::MoneyPile&>(MakePile<game::StartMony>(c.pile))
                                        : MakePile<game::MoneyDrop>(c.pile);
    Frames(2);
    Enter();
    // Long enough for a starting pile to have switched itself off, which takes about 1.6 s from
    // the entry. The player stands on the pile all this time, so the count of 1 below also shows
    // that the warning is not repeated.
    RunUntil(1.8);
    EXPECT_EQ(wallet->playerMoney, c.walletAfter);
    EXPECT_EQ(pile.currentMoneyAmount, c.pileAfter);
    EXPECT_EQ(pile.Owner().IsActive(), !c.startPile || c.pileAfter > 0) << "a starting pile with coins left stays";
    if (c.warning) {
      EXPECT_EQ(log.Count(eng::LogLevel::Warning, c.warning), 1);
    } else {
      EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning), 0);
    }
    // The cases share one scene. The player has to be off the pile and the pile gone before the
    // next one is made at the same place, or Enter would find the old overlap.
    Leave();
    scene.Destroy(pile.Owner());
    Frames(1);
  }
}

TEST_F(MoneyPileTest, CoinsBeyondTheEndOfAPileOrAWalletAreLostWithAWarning) {
  eng::LogCapture log;
  auto& pile = MakePile<game::MoneyDrop>(INT_MAX - 5);
  Frames(1);
  // Fills the pile exactly to INT_MAX: nothing is lost, so nothing is logged. The next payment
  // finds no room at all.
  pile.AddMoney(5);
  EXPECT_EQ(pile.currentMoneyAmount, INT_MAX);
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning), 0);
  pile.AddMoney(7);
  EXPECT_EQ(pile.currentMoneyAmount, INT_MAX);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "Money pile 'Pile' is full: 7 of the 7 coins paid in do not fit and are lost."), 1);

  wallet->playerMoney = INT_MAX - 1;
  // One coin fits, so 2147483647 - 1 = 2147483646 are lost. Adding the two amounts as plain ints
  // would overflow, so the room left has to be worked out before the sum.
  wallet->AddMoney(INT_MAX);
  EXPECT_EQ(wallet->playerMoney, INT_MAX);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning,
                      "The wallet is full: 2147483646 of the 2147483647 coins paid in do not fit and are lost."),
            1);
}

}  // namespace
