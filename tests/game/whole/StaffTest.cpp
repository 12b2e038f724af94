// The hired staff in the level itself: saves from before they existed still load as they
// did, hires come back from the save, and a restaurant with everything bought runs itself
// with nobody steering.
#include "app/headless/HeadlessRunner.h"
#include "app/core/GameSession.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/production/BurgerMaker.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// The objects a save records, as the level listed them before it had hires.
const std::vector<std::string> kOldRecords = {
    "StartMony",       "GrillPurchaseSpot", "GrillStation",  "GrillUpgrade1",   "GrillTier2",     "GrillUpgrade2",
    "GrillWorkerPoint", "GrillUpgrade3",    "GrillWorker",   "BuySoda",         "SodaMachine",    "SodaFeeder",
    "SodaUpgrade1",    "SodaTier2",         "SodaUpgrade2",  "SodaWorkerPoint", "SodaWorker",     "BuyFries",
    "FriesMachine",    "FriesFeeder",       "FriesUpgrade1", "FriesTier2",      "FriesUpgrade2",  "FriesWorkerPoint",
    "FriesWorker",     "GuideFeed",         "GuideServe",    "GuideCollect",    "GuideClean"};
const std::vector<std::string> kStaff = {"HiredCashier", "HiredRunner", "HiredCleaner"};
const std::vector<std::string> kStaffPoints = {"HireCashier", "HireRunner", "HireCleaner"};

// Pay points, guides and the starting pile are spent; what they bought is there.
bool Spent(const std::string& name) {
  for (const char* prefix : {"Buy", "Hire", "Guide", "GrillPurchaseSpot", "StartMony"})
    if (name.rfind(prefix, 0) == 0 && name.rfind("Hired", 0) != 0) return true;
  return name.find("Upgrade") != std::string::npos || name.find("WorkerPoint") != std::string::npos;
}

// A save of a restaurant with everything in `names` bought.
std::string FullSave(const std::vector<std::string>& names) {
  Json save;
  save["playerMoney"] = 0;
  save["machines"] = Json::array({{{"machineId", "burgerMachine"}, {"maxSpawn", 7}},
                                  {{"machineId", "sodaMachine"}, {"maxSpawn", 6}},
                                  {{"machineId", "friesMachine"}, {"maxSpawn", 6}}});
  Json objects = Json::array();
  for (const std::string& n : names) objects.push_back({{"objectId", n}, {"isActive", !Spent(n)}});
  save["objects"] = objects;
  return save.dump(2);
}

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class StaffLevel : public ::testing::Test {
protected:
  // Opens the level on a folder holding `save`.
  void Open(const std::string& save) {
    folder.Put("savegame.json", save);
    app::SessionOptions options;
    options.dataDir = folder.Path();
    options.seed = 7;
    std::string error;
    ASSERT_TRUE(session.Open(options, error)) << error;
    session.Scene().Step(app::HeadlessRunner::kFrameSeconds);
  }
  const eng::GameObject& Object(const std::string& name) {
    const eng::GameObject* found = nullptr;
    std::vector<const eng::GameObject*> stack(session.Scene().Roots().begin(), session.Scene().Roots().end());
    while (!stack.empty()) {
      const eng::GameObject* o = stack.back();
      stack.pop_back();
      for (const eng::GameObject* c : o->transform.Children()) stack.push_back(c);
      if (o->Name() == name && o->Path().rfind("Templates/", 0) != 0) found = o;
    }
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  TempFolder folder;
  app::GameSession session;
};

TEST_F(StaffLevel, ASaveFromBeforeTheHiresLoadsAsItDidAndOffersThem) {
  eng::LogCapture log;
  Open(FullSave(kOldRecords));
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning) + log.CountLevel(eng::LogLevel::Error), 0);
  for (const std::string& n : kOldRecords) EXPECT_EQ(Object(n).IsActive(), !Spent(n)) << n;
  // Nobody is hired yet; the points that hire them stand in the groups the old purchases
  // switched on.
  for (const std::string& n : kStaff) EXPECT_FALSE(Object(n).IsActiveInScene()) << n;
  for (const std::string& n : kStaffPoints) EXPECT_TRUE(Object(n).IsActiveInScene()) << n;
  EXPECT_EQ(session.Scene().FindPath("GrillStation/Grill")->GetComponent<game::BurgerMaker>()->maxBurgers, 7);
}

TEST_F(StaffLevel, HiredStaffComeBackFromTheSave) {
  Open(FullSave(With(kOldRecords, With(kStaff, kStaffPoints))));
  for (const std::string& n : kStaff) EXPECT_TRUE(Object(n).IsActiveInScene()) << n;
  for (const std::string& n : kStaffPoints) EXPECT_FALSE(Object(n).IsActiveInScene()) << n;
  // The next save keeps them.
  session.Scene().FindFirst<game::MoneyManager>()->AddMoney(1);
  session.Scene().Step(app::HeadlessRunner::kFrameSeconds);
  const Json saved = Json::parse(folder.Contents("savegame.json"));
  std::map<std::string, bool> records;
  for (const Json& o : saved.at("objects")) records[o.at("objectId").get<std::string>()] = o.at("isActive").get<bool>();
  for (const std::string& n : kStaff) EXPECT_TRUE(records.at(n)) << n;
  for (const std::string& n : kStaffPoints) EXPECT_FALSE(records.at(n)) << n;
}

// The hires never stand in the cook's way: the cook walks through where they stand, as he
// cannot through the counter.
TEST_F(StaffLevel, TheCookWalksThroughTheHiresButNotThroughTheCounter) {
  Open(FullSave(With(kOldRecords, With(kStaff, kStaffPoints))));
  eng::Scene& scene = session.Scene();
  auto* cook = scene.FindFirstWithTag("Player")->GetComponent<eng::Rigidbody>();
  auto standOn = [&](eng::Vec3 at) {
    cook->MoveTo({at.x, cook->Position().y, at.z});
    scene.Step(app::HeadlessRunner::kFrameSeconds);
    const eng::Vec3 now = cook->Position();
    return std::hypot(now.x - at.x, now.z - at.z);
  };
  for (const std::string& n : kStaff) EXPECT_LT(standOn(Object(n).transform.Position()), 0.01f) << n;
  EXPECT_GT(standOn(scene.FindPath("ServiceCounter")->transform.Position()), 0.3f) << "a solid pushes him out";
}

// Everything bought, nobody steering: ten game minutes.
TEST_F(StaffLevel, AFullyBoughtRestaurantServesAndEarnsForTenMinutesWithNobodySteering) {
  Open(FullSave(With(kOldRecords, With(kStaff, kStaffPoints))));
  const auto* pile = session.Scene().FindFirst<game::MoneyDrop>();
  ASSERT_NE(pile, nullptr);
  std::vector<int> pileByMinute;
  app::HeadlessOptions run;
  run.seconds = 10 * 60;
  run.afterFrame = [&](uint64_t frame) {
    if (frame % 3600 == 0) pileByMinute.push_back(pile->currentMoneyAmount);
  };
  const app::RunSummary s = app::HeadlessRunner::Run(session, run);
  const std::string json = app::HeadlessRunner::SummaryJson(s);
  std::printf("Nobody steering, ten minutes: %d served, %lld earned, %d cleaned, runner carried %d\n", s.served,
              static_cast<long long>(s.earned), s.chairsCleaned, s.staff.runnerCarried);
  std::vector<std::string> hired;
  for (const app::HireRecord& h : s.hires)
    if (h.at == 0.0 && h.kind != "Worker") hired.push_back(h.name);
  EXPECT_EQ(hired, kStaff) << "hired before the run, in the save: " << json;
  EXPECT_GE(s.served, 20) << json;
  EXPECT_EQ(s.staff.cashierServed, s.served) << json;
  EXPECT_GT(s.staff.runnerCarried, 0) << json;
  EXPECT_GT(s.staff.cleanerCleaned, 0) << json;
  EXPECT_GT(s.earned, 0) << json;
  // The money grows on the pile, minute by minute.
  ASSERT_GE(pileByMinute.size(), 9u);
  for (size_t i = 2; i < pileByMinute.size(); ++i) EXPECT_GT(pileByMinute[i], pileByMinute[i - 2]) << "minute " << i;
}

}  // namespace
