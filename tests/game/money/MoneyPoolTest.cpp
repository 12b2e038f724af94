/*
 * Exercises two object pools, the money pool reached through a static Instance and the plain
 * object pool, by lending and returning tokens in a live scene. The fixtures only build the scene,
 * a template token and a pool; the pools fill later, in Scene::Awake or Scene::Step, so a test can
 * still change sizes or add a pool before that. Comparing ObjectCount before and after a request
 * tells reused tokens from newly made ones.
 */
#include "engine/scene/Scene.h"
#include "game/money/MoneyPool.h"
#include "game/money/ObjectPoolManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;

class MoneyPoolTest : public ::testing::Test {
protected:
  MoneyPoolTest() {
    token = &scene.CreateObject("Money", &scene.Templates());
    pool = AddPool("MoneyPool");
  }

  // Setting the prefab after AddComponent is early enough, because the pool first uses it when the
  // scene awakes.
  game::MoneyPool* AddPool(const char* name) {
    auto& p = scene.CreateObject(name).AddComponent<game::MoneyPool>();
    p.moneyPrefab = token;
    return &p;
  }

  // Goes through Instance, so the scene must have awoken before the call. The tokens stay out
  // until the test returns them.
  std::vector<eng::GameObject*> Take(int n) {
    std::vector<eng::GameObject*> out;
    for (int i = 0; i < n; ++i) out.push_back(&game::MoneyPool::Instance->GetMoney());
    return out;
  }

  eng::Scene scene;
  eng::GameObject* token = nullptr;
  game::MoneyPool* pool = nullptr;
};

TEST_F(MoneyPoolTest, FillsItselfAtCreationAndServesAsTheInstance) {
  const size_t before = scene.ObjectCount();
  scene.Awake();
  EXPECT_EQ(game::MoneyPool::Instance.Get(), pool);
  EXPECT_EQ(pool->IdleCount(), 50u);
  EXPECT_EQ(scene.ObjectCount(), before + 50);
}

TEST_F(MoneyPoolTest, GrowsToTheMostTokensOutAtOnce) {
  scene.Step(kDt);
  const size_t before = scene.ObjectCount();
  // The pool starts with 50, so the last 10 of these 60 have to be made.
  std::vector<eng::GameObject*> out = Take(60);
  EXPECT_EQ(scene.ObjectCount(), before + 10);
  for (auto* t : out) EXPECT_TRUE(t->IsActiveInScene());
  EXPECT_EQ(pool->IdleCount(), 0u);

  for (auto* t : out) pool->ReturnMoney(*t);
  EXPECT_EQ(pool->IdleCount(), 60u);
  for (auto* t : out) EXPECT_FALSE(t->IsActive());
  // Lent again first in, first out, without making new ones.
  EXPECT_EQ(&pool->GetMoney(), out.front());
  EXPECT_EQ(scene.ObjectCount(), before + 10);
}

TEST_F(MoneyPoolTest, AReturnedTokenKeepsItsParentAndPlace) {
  scene.Step(kDt);
  auto& pile = scene.CreateObject("Pile");
  eng::GameObject& money = pool->GetMoney();
  money.transform.SetParent(&pile);
  money.transform.SetPosition({1.0f, 2.0f, 3.0f});
  pool->ReturnMoney(money);
  EXPECT_EQ(money.transform.Parent(), &pile);
  EXPECT_EQ(money.transform.Position(), eng::Vec3(1.0f, 2.0f, 3.0f));
}

// A token returned from under a pile that then switched itself off shows when it is lent
// again, where it lay.
TEST_F(MoneyPoolTest, ALentTokenShowsWhateverItWasReturnedFrom) {
  scene.Step(kDt);
  Take(static_cast<int>(pool->IdleCount()));  // the next token lent is the returned one
  auto& pile = scene.CreateObject("Pile");
  // The queue is empty, so this token is newly made and, once returned, is the sole idle one.
  eng::GameObject& money = pool->GetMoney();
  money.transform.SetParent(&pile);
  money.transform.SetPosition({1.0f, 2.0f, 3.0f});
  pool->ReturnMoney(money);
  // An object under an inactive parent doesn't show even if its own flag is on, so lending has to
  // take the token off the pile.
  pile.SetActive(false);

  eng::GameObject& again = pool->GetMoney();
  ASSERT_EQ(&again, &money);
  EXPECT_TRUE(again.IsActiveInScene());
  EXPECT_EQ(again.transform.Parent(), nullptr);
  EXPECT_EQ(again.transform.Position(), eng::Vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(MoneyPoolTest, SkipsTokensDestroyedWithWhatTheyWereAttachedTo) {
  pool->initialPoolSize = 2;
  scene.Step(kDt);
  std::vector<eng::GameObject*> out = Take(2);
  eng::Ref<eng::GameObject> second = out[1];
  auto& pile = scene.CreateObject("Pile");
  out[0]->transform.SetParent(&pile);
  pool->ReturnMoney(*out[0]);
  pool->ReturnMoney(*out[1]);
  // Destroys the first token along with its parent while the pool still has it queued ahead of the
  // second.
  scene.DestroyNow(pile);

  const size_t before = scene.ObjectCount();
  EXPECT_EQ(&pool->GetMoney(), second.Get());
  EXPECT_TRUE(second->IsActiveInScene());
  EXPECT_EQ(pool->IdleCount(), 0u);
  EXPECT_EQ(scene.ObjectCount(), before);
}

TEST_F(MoneyPoolTest, ASecondPoolRemovesItsOwnObject) {
  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  eng::Ref<eng::GameObject> second = AddPool("SecondPool")->Owner();
  scene.Step(kDt);
  EXPECT_FALSE(second);
  EXPECT_EQ(game::MoneyPool::Instance.Get(), pool);
  EXPECT_EQ(pool->IdleCount(), 50u);
}

TEST_F(MoneyPoolTest, SurvivesALoadAtTheRootAndLetsGoOfTheInstanceWhenDestroyed) {
  auto& holder = scene.CreateObject("Systems");
  pool->Owner().transform.SetParent(&holder);
  scene.Step(kDt);
  EXPECT_EQ(pool->Owner().transform.Parent(), nullptr);

  eng::Ref<game::MoneyPool> kept = pool;
  // Clear spares the pool, which the first frame moved from under its holder to the root.
  scene.Clear();
  ASSERT_TRUE(kept);
  EXPECT_EQ(game::MoneyPool::Instance.Get(), pool);

  scene.DestroyNow(pool->Owner());
  EXPECT_FALSE(game::MoneyPool::Instance);
}

// The scene ends with each run. Were Instance still set then, the next run's pool would count as a
// second one and remove itself.
TEST(MoneyPoolInstanceTest, EachNewSceneGetsItsOwnPool) {
  for (int run = 0; run < 3; ++run) {
    eng::Scene scene;
    auto& token = scene.CreateObject("Money", &scene.Templates());
    auto& pool = scene.CreateObject("MoneyPool").AddComponent<game::MoneyPool>();
    pool.moneyPrefab = token;
    pool.initialPoolSize = 3;
    scene.Step(kDt);
    EXPECT_EQ(game::MoneyPool::Instance.Get(), &pool);
    EXPECT_EQ(pool.IdleCount(), 3u);
  }
  EXPECT_FALSE(game::MoneyPool::Instance);
}

class ObjectPoolManagerTest : public ::testing::Test {
protected:
  ObjectPoolManagerTest() {
    auto& bill = scene.CreateObject("Bill", &scene.Templates());
    pool = &scene.CreateObject("Pool").AddComponent<game::ObjectPoolManager>();
    pool->objectPrefab = bill;
  }

  eng::Scene scene;
  game::ObjectPoolManager* pool = nullptr;
};

TEST_F(ObjectPoolManagerTest, FillsAtItsFirstFrame) {
  scene.Awake();
  EXPECT_EQ(pool->IdleCount(), 0u);
  // Before the first frame a request simply makes a new object.
  eng::GameObject& early = pool->GetObject();
  EXPECT_TRUE(early.IsActiveInScene());
  scene.Step(kDt);
  // The early object is out on loan and not among these ten.
  EXPECT_EQ(pool->IdleCount(), 10u);
}

TEST_F(ObjectPoolManagerTest, LendsAndTakesBackLikeAQueue) {
  scene.Step(kDt);
  const size_t before = scene.ObjectCount();
  std::vector<eng::GameObject*> out;
  // One more than the ten the pool starts with, hence the single new object.
  for (int i = 0; i < 11; ++i) out.push_back(&pool->GetObject());
  EXPECT_EQ(scene.ObjectCount(), before + 1);
  for (auto* o : out) EXPECT_TRUE(o->IsActiveInScene());
  for (auto* o : out) pool->ReturnObject(*o);
  EXPECT_EQ(pool->IdleCount(), 11u);
  for (auto* o : out) EXPECT_FALSE(o->IsActive());
  EXPECT_EQ(&pool->GetObject(), out.front());
}

TEST_F(ObjectPoolManagerTest, ALentObjectShowsWhateverItWasReturnedFrom) {
  scene.Step(kDt);
  // The count is copied first, since each GetObject lowers IdleCount as the loop runs.
  for (size_t idle = pool->IdleCount(); idle > 0; --idle) pool->GetObject();
  auto& holder = scene.CreateObject("Holder");
  eng::GameObject& object = pool->GetObject();
  object.transform.SetParent(&holder);
  pool->ReturnObject(object);
  holder.SetActive(false);

  eng::GameObject& again = pool->GetObject();
  ASSERT_EQ(&again, &object);
  EXPECT_TRUE(again.IsActiveInScene());
}

}  // namespace
