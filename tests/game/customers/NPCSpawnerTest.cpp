/*
 * Steps a scene holding a customer pool and a spawner, and checks when customers appear, where
 * they stand and where they are sent. AddPool and AddSpawner place the components and wire them to
 * the base fixture's template, slots, exit and sign. AddSpawner assigns those members as they are
 * at that moment, so a test adds its slots, exit and sign first. The pool instance and the
 * customer queue are static and outlive a scene, which is why the last test checks that teardown
 * clears both.
 */
#include "CustomerFixture.h"

namespace customertest {
namespace {

class NPCSpawnerTest : public CustomerFixture {
protected:
  game::NPCPool& AddPool(int size) {
    eng::GameObject& o = scene->CreateObject("NPCPool");
    auto& pool = o.AddComponent<game::NPCPool>();
    pool.npcPrefab = customerTemplate;
    pool.initialPoolSize = size;
    return pool;
  }

  game::NPCSpawner& AddSpawner(float interval) {
    auto& spawner = scene->CreateObject("NPCSpawner").AddComponent<game::NPCSpawner>();
    spawner.spawnInterval = interval;
    spawner.waypoints = slots;
    spawner.targetPosition = exitPoint;
    spawner.noAvailableChairCanvas = sign;
    return spawner;
  }

  // FindAll passes over inactive objects, so customers idling in the pool are not counted: four
  // idle ones give 0 here.
  size_t Customers() const { return scene->FindAll<game::NPCController>().size(); }

  // Frames of 1/60 s until the spawner's summed frame time reaches `interval`.
  static int FramesToReach(float interval) {
    // Adding frame by frame keeps the rounding of repeated float sums. Dividing 3 s by 1/60 s
    // would give a flat 180 and could be one frame off. An interval of 0 gives 0 frames.
    float sum = 0.0f;
    int frames = 0;
    while (sum < interval) {
      sum += kFrame;
      ++frames;
    }
    return frames;
  }
};

TEST_F(NPCSpawnerTest, PoolFillsItselfWithIdleCustomersAtTheEntryPoint) {
  auto& pool = AddPool(4);
  scene->Step(kFrame);
  EXPECT_EQ(game::NPCPool::Instance.Get(), &pool);
  EXPECT_EQ(pool.IdleCount(), 4u);
  EXPECT_EQ(Customers(), 0u);
  // Taking a customer also switches it on and removes it from the idle ones, hence 4 before and 3
  // after.
  eng::GameObject* npc = pool.GetNPC();
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(npc->IsActiveInScene());
  EXPECT_EQ(npc->transform.Position(), game::NPCPool::kSpawnPosition);
  EXPECT_EQ(pool.IdleCount(), 3u);
}

TEST_F(NPCSpawnerTest, OneCustomerPerMarkerEverySpawnInterval) {
  AddSlots(3);
  AddExit();
  // Far more customers than markers, so the three markers set the limit and not the pool: 20 - 3 =
  // 17 stay idle.
  auto& pool = AddPool(20);
  AddSpawner(3.0f);
  const int interval = FramesToReach(3.0f);
  std::vector<int> spawnFrames;
  size_t seen = 0;
  // 100 s of game time, over thirty spawn intervals, to show that the count stays at three once
  // each marker is taken.
  for (int frame = 1; frame <= 60 * 100; ++frame) {
    scene->Step(kFrame);
    if (Customers() != seen) {
      seen = Customers();
      spawnFrames.push_back(frame);
    }
  }
  // The count restarts from 0 at each spawn, not from the overshoot; no fourth customer
  // ever comes, however long the game runs.
  EXPECT_EQ(spawnFrames, (std::vector<int>{interval, 2 * interval, 3 * interval}));
  EXPECT_EQ(Customers(), 3u);
  EXPECT_EQ(pool.IdleCount(), 17u);
  for (const auto& slot : slots) EXPECT_TRUE(slot->GetComponent<game::Waypoint>()->IsOccupied);
}

TEST_F(NPCSpawnerTest, ZeroIntervalSpawnsEveryFrameUntilTheMarkersAreUsed) {
  AddSlots(3);
  AddPool(5);
  AddSpawner(0.0f);
  // A spawn is due in each frame, yet a frame brings just one customer: 1, 2, 3, and then no
  // marker is left for a fourth.
  for (size_t frame = 1; frame <= 3; ++frame) {
    scene->Step(kFrame);
    EXPECT_EQ(Customers(), frame);
  }
  scene->Step(kFrame);
  EXPECT_EQ(Customers(), 3u);
}

TEST_F(NPCSpawnerTest, SpawnedCustomerConfiguredAndQueuedLast) {
  // The first slot has no marker: the spawn uses the second slot's marker, but the new
  // customer walks to the end of the line, behind the one already there.
  AddSlots(2, Vec3(30.0f, 1.5f, 0.0f), Vec3(2.0f, 0.0f, 0.0f), {false, true});
  AddExit();
  AddSign();
  // Added before the spawner exists, so this customer joins the queue first and the spawned one
  // has to line up behind it.
  game::NPCController& first = AddCustomer(Vec3(20.0f, 1.5f, 0.0f));
  AddPool(2);
  AddSpawner(0.0f);
  Run(0.5f);
  ASSERT_EQ(Customers(), 2u);
  EXPECT_TRUE(slots[1]->GetComponent<game::Waypoint>()->IsOccupied);
  ASSERT_EQ(game::NPCController::queue.size(), 2u);
  EXPECT_EQ(game::NPCController::queue[0].Get(), &first);
  game::NPCController& spawned = *game::NPCController::queue[1];
  EXPECT_EQ(spawned.CurrentWaypointIndex(), 1);
  EXPECT_EQ(DestinationOf(spawned), SlotPosition(1));
  // Half a second on, the customer has its destination but is still expected at the spawn
  // position. The test therefore checks where it is sent and does not wait for an arrival.
  EXPECT_EQ(spawned.OwnerTransform().Position(), game::NPCPool::kSpawnPosition);
  EXPECT_EQ(spawned.targetPosition.Get(), exitPoint.Get());
}

TEST_F(NPCSpawnerTest, NoMarkersMeansNoCustomers) {
  AddSlots(2, Vec3(30.0f, 1.5f, 0.0f), Vec3(2.0f, 0.0f, 0.0f), {false, false});
  AddPool(2);
  AddSpawner(0.0f);
  // About 300 frames with a spawn due in each: slots without a marker do not let a single customer
  // in.
  Run(5.0f);
  EXPECT_EQ(Customers(), 0u);
}

TEST_F(NPCSpawnerTest, EmptyPoolMakesNewCustomersFromTheTemplate) {
  AddSlots(2);
  auto& pool = AddPool(0);
  AddSpawner(0.0f);
  Run(0.1f);
  EXPECT_EQ(Customers(), 2u);
  // Customers made on demand go straight into the scene and are not counted as idle on the way.
  EXPECT_EQ(pool.IdleCount(), 0u);
}

TEST_F(NPCSpawnerTest, DestroyedIdleCustomersAreDroppedAndReplaced) {
  auto& pool = AddPool(3);
  scene->Step(kFrame);
  std::vector<eng::GameObject*> idle;
  // Roots also lists inactive objects, which FindAll would leave out. The idle customers are
  // gathered first and destroyed in a second loop, so the list is not changed while it is being
  // walked.
  for (eng::GameObject* root : scene->Roots())
    if (root->GetComponent<game::NPCController>()) idle.push_back(root);
  ASSERT_EQ(idle.size(), 3u);
  // Destroyed without telling the pool, so GetNPC has to get past three dead entries and then make
  // a new customer. An idle count of 0 shows that the dead ones are no longer counted.
  for (eng::GameObject* o : idle) scene->DestroyNow(*o);
  eng::GameObject* npc = pool.GetNPC();
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(npc->IsActiveInScene());
  EXPECT_EQ(pool.IdleCount(), 0u);
}

TEST_F(NPCSpawnerTest, ASecondPoolRemovesItselfAndTheFirstStaysInCharge) {
  auto& first = AddPool(1);
  // Held through a Ref because the object destroys itself during the step. The Ref then tests
  // false, while the plain reference secondPool must not be used any more.
  eng::Ref<eng::GameObject> second(scene->CreateObject("SecondPool"));
  auto& secondPool = second->AddComponent<game::NPCPool>();
  secondPool.npcPrefab = customerTemplate;
  secondPool.initialPoolSize = 1;
  scene->Step(kFrame);
  EXPECT_FALSE(second);
  EXPECT_EQ(game::NPCPool::Instance.Get(), &first);
}

TEST_F(NPCSpawnerTest, TearingTheSceneDownLeavesNoPoolAndNoQueue) {
  AddSlots(3);
  AddPool(3);
  AddSpawner(0.0f);
  Run(0.2f);
  // Both checks come before the teardown, so that the empty instance and queue afterwards prove a
  // cleanup and not a spawner that did nothing.
  ASSERT_TRUE(game::NPCPool::Instance);
  ASSERT_EQ(game::NPCController::queue.size(), 3u);
  scene.reset();
  EXPECT_FALSE(game::NPCPool::Instance);
  EXPECT_TRUE(game::NPCController::queue.empty());

  // The next scene's pool takes over.
  scene = std::make_unique<eng::Scene>();
  auto& pool = scene->CreateObject("NPCPool").AddComponent<game::NPCPool>();
  scene->Step(kFrame);
  EXPECT_EQ(game::NPCPool::Instance.Get(), &pool);
}

}  // namespace
}  // namespace customertest
