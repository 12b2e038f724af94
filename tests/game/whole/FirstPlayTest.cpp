// A new player's first loop in the real level, steered with the joystick the way a thumb
// would: the guide's arrow points at each step in turn (the starting money, the grill's pay
// point, where to stand to cook, the feeder, the sell station, the money pile, the first
// dirty chair) and then at the first hire to buy, by way of the loop while the wallet
// cannot pay for it; the ground arrow follows it. And every
// chair can be walked into, with the stick or with the keys' eight directions.
#include "app/core/GameSession.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Text.h"
#include "game/effects/ArrowAboveObject.h"
#include "game/effects/ArrowTargeting.h"
#include "game/money/MoneyManager.h"
#include "game/production/TableInventory.h"
#include "game/service/Chair.h"
#include "game/service/Table.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using eng::Vec3;

constexpr float kDt = 1.0f / 60.0f;

class FirstPlay : public ::testing::Test {
protected:
  void SetUp() override {
    app::SessionOptions options;
    options.dataDir = folder.Path();
    options.fresh = true;
    options.seed = 7;
    std::string error;
    ASSERT_TRUE(session.Open(options, error)) << error;
    eng::Scene& s = session.Scene();
    player = s.FindFirstWithTag("Player");
    stick = s.FindFirst<eng::Joystick>();
    guide = s.FindFirst<game::ArrowAboveObject>();
    ASSERT_TRUE(player && stick && guide);
  }
  eng::Scene& S() { return session.Scene(); }
  void Step() { S().Step(kDt); }
  // Steps until `done` holds; false after `seconds` of game time.
  bool WaitFor(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // Pushes the stick along the floor direction `d` by `push`; the keys give one of eight
  // directions at full push.
  void Steer(Vec3 d, bool keys, float push) {
    if (keys) {
      const float step = glm::radians(45.0f), angle = std::round(std::atan2(d.z, d.x) / step) * step;
      stick->SetAxes(std::round(std::cos(angle)), std::round(std::sin(angle)));
    } else {
      stick->SetAxes(push * d.x / glm::length(d), push * d.z / glm::length(d));
    }
  }
  // Steers along a path on the navigation mesh until the player stands on `to`, then lets go.
  void WalkTo(Vec3 to) {
    std::vector<Vec3> path;
    if (!S().Nav().FindPath(player->transform.Position(), to, path) || path.empty()) path = {to};
    size_t next = 0;
    for (int frame = 0; frame < 60 * 30 && next < path.size(); ++frame) {
      eng::Vec3 d = path[next] - player->transform.Position();
      d.y = 0.0f;
      const float left = glm::length(d);
      if (left < 0.12f) {
        ++next;
        continue;
      }
      Steer(d, false, std::min(1.0f, 0.3f + left));  // easing in at the end
      Step();
    }
    stick->SetAxes(0.0f, 0.0f);
    Step();
  }
  const eng::GameObject* Target() const {
    const int i = guide->CurrentTargetIndex();
    return i >= 0 && i < static_cast<int>(guide->targets.size()) ? guide->targets[static_cast<size_t>(i)].Get() : nullptr;
  }
  // The guide points at `name`: its arrow hovers over it and the ground arrow leads there.
  void ExpectGuideAt(const std::string& name) {
    const eng::GameObject* target = Target();
    ASSERT_NE(target, nullptr) << "while waiting for " << name;
    EXPECT_EQ(target->Name(), name);
    Step();  // the arrow takes its place in the frame after it moves on
    const Vec3 over = guide->OwnerTransform().Position(), at = target->transform.Position();
    EXPECT_NEAR(over.x, at.x, 1e-3f) << name;
    EXPECT_NEAR(over.z, at.z, 1e-3f) << name;
    EXPECT_GT(over.y, at.y + 0.1f) << name;  // just over it, so that it lands on it on the screen
  }
  bool GuideOn(const std::string& name) const { return Target() && Target()->Name() == name; }
  Vec3 At(const char* path) { return S().FindPath(path)->transform.Position(); }

  // Puts the player at `from` and pushes the stick (or the keys) straight at `to` for a while.
  void SteerStraight(Vec3 from, Vec3 to, bool keys) {
    player->GetComponent<eng::Rigidbody>()->MoveTo(from);
    Step();
    for (int frame = 0; frame < 60 * 4; ++frame) {
      Vec3 d = to - player->transform.Position();
      d.y = 0.0f;
      if (glm::length(d) < 0.05f) break;
      Steer(d, keys, 1.0f);
      Step();
    }
    stick->SetAxes(0.0f, 0.0f);
    Step();
  }
  // Whether the player's body stands in the object's trigger volume.
  bool StandsIn(const eng::GameObject& o) const {
    const eng::Collider* body = player->GetComponent<eng::Collider>();
    for (const eng::Collider* c : o.GetComponents<eng::Collider>())
      if (c->isTrigger && eng::PhysicsWorld::Overlap(body->World(), c->World())) return true;
    return false;
  }

  TempFolder folder;
  app::GameSession session;
  eng::GameObject* player = nullptr;
  eng::Joystick* stick = nullptr;
  game::ArrowAboveObject* guide = nullptr;
};

TEST_F(FirstPlay, TheGuideLeadsThroughTheWholeFirstLoopAndHandsOverToThePrices) {
  const auto* ground = S().FindFirst<game::ArrowTargeting>();
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->target.Get(), &guide->Owner()) << "the ground arrow leads where the guide hovers";

  Step();
  ExpectGuideAt("StartMony");
  WalkTo(At("StartMony"));
  ASSERT_TRUE(WaitFor([&] { return GuideOn("BuyGrill"); }, 5.0f));
  ExpectGuideAt("BuyGrill");

  WalkTo(At("GrillPurchaseSpot/BuyGrill"));
  ASSERT_TRUE(WaitFor([&] { return GuideOn("GuideCook"); }, 10.0f)) << "buying the grill";
  ExpectGuideAt("GuideCook");
  EXPECT_TRUE(S().FindPath("GrillStation")->IsActive());

  WalkTo(At("GrillPurchaseSpot/GuideCook"));
  ASSERT_TRUE(WaitFor([&] { return GuideOn("GuideFeed"); }, 10.0f)) << "the first burger";
  ExpectGuideAt("GuideFeed");
  WaitFor([] { return false; }, 9.0f);  // a full stack to take to the counter

  WalkTo(At("GuideFeed"));
  ASSERT_TRUE(WaitFor([&] { return GuideOn("GuideServe"); }, 10.0f)) << "feeding the counter";
  ExpectGuideAt("GuideServe");
  WaitFor([] { return false; }, 5.0f);

  WalkTo(At("GuideServe"));
  ASSERT_TRUE(WaitFor([&] { return GuideOn("GuideCollect"); }, 40.0f)) << "serving a customer";
  ExpectGuideAt("GuideCollect");
  WaitFor([] { return false; }, 3.0f);

  WalkTo(At("GuideCollect"));
  ASSERT_TRUE(WaitFor([&] { return GuideOn("GuideClean"); }, 5.0f)) << "picking up the money";
  ExpectGuideAt("GuideClean");

  // The chair step waits at a seated customer's chair and moves to the one that gets dirty.
  auto dirty = [&]() -> const game::Chair* {
    for (const game::Chair* c : S().FindAll<game::Chair>())
      if (c->NeedsCleaning()) return c;
    return nullptr;
  };
  ASSERT_TRUE(WaitFor([&] { return dirty() != nullptr; }, 90.0f)) << "a customer eats and leaves";
  Step();
  const Vec3 chair = dirty()->OwnerTransform().Position();
  ExpectGuideAt("GuideClean");
  EXPECT_NEAR(Target()->transform.Position().x, chair.x, 1e-3f);
  EXPECT_NEAR(Target()->transform.Position().z, chair.z, 1e-3f);
  WalkTo(chair);
  ASSERT_TRUE(WaitFor([&] { return GuideOn("HireCashier"); }, 5.0f)) << "cleaning the chair, reached with the joystick";
  // A sale or two do not pay for the cashier yet: the guide leads back to the loop
  // (anywhere but the pay point) and says what is missing.
  Step();
  const int wallet = S().FindFirst<game::MoneyManager>()->playerMoney;
  ASSERT_LT(wallet, 150);
  EXPECT_GT(eng::Distance(guide->OwnerTransform().Position(), At("GrillStation/HireCashier")), 5.0f);
  ASSERT_TRUE(S().FindPath("HUD/Shortfall")->IsActiveInScene());
  EXPECT_EQ(S().FindPath("HUD/Shortfall/Label")->GetComponent<eng::Text>()->text, fmt::format("Need {} more", 150 - wallet));
  EXPECT_TRUE(guide->Owner().IsActive()) << "the guide stays on for the first purchases";
}

// A thumb heads straight for a chair from the open floor in front of it, head on or from
// either side, and stands in it: no table edge or partition end catches the cook on the way.
TEST_F(FirstPlay, EveryChairCanBeWalkedIntoWithTheStickAndWithTheKeys) {
  const auto chairs = S().FindAll<game::Chair>();
  ASSERT_GE(chairs.size(), 12u);
  const Vec3 middle(33.0f, 1.5f, 1.0f);
  for (const bool keys : {false, true})
    for (const game::Chair* chair : chairs) {
      const Vec3 at = chair->OwnerTransform().Position(), table = chair->table->OwnerTransform().Position();
      // The chair opens onto the room across the line from its table.
      Vec3 along = glm::normalize(Vec3(at.x - table.x, 0.0f, at.z - table.z)), open(-along.z, 0.0f, along.x);
      if (glm::dot(open, middle - at) < 0.0f) open = -open;
      for (const float side : {-0.7f, 0.0f, 0.7f}) {
        SteerStraight(at + 2.5f * open + 2.5f * side * along, at, keys);
        EXPECT_TRUE(StandsIn(chair->Owner())) << chair->Owner().Path() << (keys ? " with the keys" : " with the stick")
                                              << " from side " << side << ": stuck at " << player->transform.Position().x
                                              << "," << player->transform.Position().z;
      }
    }
}

}  // namespace

// Where the grill's volume and its feeder's both reach the cook, and on the feeder's own
// pad while the grill's worker cooks: the counter fills for as long as he stands there.
struct StationCase {
  const char* name;
  Vec3 cook;
  bool worker;
};

class StandingStill : public FirstPlay, public ::testing::WithParamInterface<StationCase> {};

TEST_P(StandingStill, TheCookWhoStaysGetsBurgersOnTheCounter) {
  S().FindPath("GrillStation")->SetActive(true);
  if (GetParam().worker) S().FindPath("GrillStation/GrillWorker")->SetActive(true);
  player->GetComponent<eng::Rigidbody>()->MoveTo(GetParam().cook);
  for (int i = 0; i < 60 * 40; ++i) Step();
  const auto* counter = S().FindPath("ServiceCounter/tableburger")->GetComponent<game::TableInventory>();
  EXPECT_GE(counter->ItemCount(), 6) << "in 40 s, with an item every 3 s";
}

INSTANTIATE_TEST_SUITE_P(Grill, StandingStill,
                         ::testing::Values(StationCase{"OnTheGrillAndTheFeederAtOnce", Vec3(38.0f, 1.5f, 11.55f), false},
                                           StationCase{"OnTheFeederWhileTheWorkerCooks", Vec3(38.0f, 1.5f, 10.6f), true}),
                         [](const auto& info) { return std::string(info.param.name); });
