// The check mode: quiet over a real game, one line when a station's belief parts from its
// volume's pairs or fixed steps stop, and one line when they agree again.
#include "app/headless/HeadlessRunner.h"
#include "app/core/GameSession.h"
#include "app/session/CheckMode.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "game/production/BurgerMaker.h"
#include "game/service/SellStation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CheckModeTest : public ::testing::Test {
protected:
  void SetUp() override {
    app::SessionOptions options;
    options.dataDir = folder.Path();
    options.seed = 7;
    std::string error;
    ASSERT_TRUE(session.Open(options, error)) << error;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) session.Scene().Step(1.0f / 60.0f);
  }
  std::vector<std::string> CheckLines() const {
    std::vector<std::string> out;
    for (const eng::LogLine& l : log.Lines())
      if (l.text.rfind("Check:", 0) == 0) out.push_back(l.text);
    return out;
  }
  TempFolder folder;
  app::GameSession session;
  eng::LogCapture log;
};

TEST_F(CheckModeTest, ABotsGameGivesNoDisagreement) {
  std::vector<std::string> heard;
  app::CheckMode check(session.Scene(), [&heard](const std::string& line) { heard.push_back(line); });
  app::HeadlessOptions options;
  options.seconds = 240.0;
  options.autoplay = true;
  const app::RunSummary summary = app::HeadlessRunner::Run(session, options);
  ASSERT_GT(summary.served, 5) << "the bot played: stations were entered and left many times";
  EXPECT_EQ(check.FaultCount(), 0u);
  EXPECT_TRUE(heard.empty()) << heard.front();
  EXPECT_EQ(check.StepsChecked(), 12000u) << "every fixed step is checked";
}

TEST_F(CheckModeTest, AStationThatMissedTheLeaveIsReportedOnceUntilItAgreesAgain) {
  std::vector<std::string> heard;
  app::CheckMode check(session.Scene(), [&heard](const std::string& line) { heard.push_back(line); });
  eng::Scene& scene = session.Scene();
  auto* station = scene.FindFirst<game::SellStation>();
  auto* player = scene.FindFirstWithTag("Player");
  ASSERT_TRUE(station && player);
  auto* body = player->GetComponent<eng::Rigidbody>();
  const eng::Vec3 away = body->Position();
  Frames(2);
  body->MoveTo(station->Owner().transform.Position());
  Frames(2);
  ASSERT_TRUE(station->IsPlayerInTrigger());
  // Switched off with the player inside, the station hears no leave: switched on again
  // after the player has gone, it still believes the player is there.
  station->Owner().SetActive(false);
  body->MoveTo(away);
  Frames(2);
  station->Owner().SetActive(true);
  Frames(30);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NE(heard[0].find("sell station 'SellStation' believes the player is inside, its volume's pairs say not"),
            std::string::npos)
      << heard[0];
  EXPECT_NE(heard[0].find("game time"), std::string::npos);
  EXPECT_NE(heard[0].find("frame"), std::string::npos);
  EXPECT_EQ(check.FaultCount(), 1u);

  body->MoveTo(station->Owner().transform.Position());
  Frames(2);
  EXPECT_EQ(check.FaultCount(), 1u);
  const std::vector<std::string> lines = CheckLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("Check: agrees again: sell station 'SellStation'", 0), 0u) << lines[1];
}

TEST_F(CheckModeTest, AStationThatMissedTheCashiersLeaveIsReported) {
  std::vector<std::string> heard;
  app::CheckMode check(session.Scene(), [&heard](const std::string& line) { heard.push_back(line); });
  eng::Scene& scene = session.Scene();
  auto* station = scene.FindFirst<game::SellStation>();
  eng::GameObject* cashier = scene.FindPath("HiredCashier");
  ASSERT_TRUE(station && cashier);
  cashier->SetActive(true);  // hired: it stands at the station
  Frames(2);
  ASSERT_TRUE(station->IsServerInside());
  EXPECT_TRUE(heard.empty());
  station->Owner().SetActive(false);
  cashier->GetComponent<eng::Rigidbody>()->MoveTo(eng::Vec3(44.0f, 1.5f, 8.0f));
  Frames(2);
  station->Owner().SetActive(true);
  Frames(30);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NE(heard[0].find("sell station 'SellStation' believes the cashier alone is inside, its volume's pairs say not"),
            std::string::npos)
      << heard[0];
}

TEST_F(CheckModeTest, AMachineThatBelievesInNobodyIsReported) {
  std::vector<std::string> heard;
  app::CheckMode check(session.Scene(), [&heard](const std::string& line) { heard.push_back(line); });
  eng::Scene& scene = session.Scene();
  scene.FindPath("GrillStation")->SetActive(true);  // as bought
  Frames(2);
  eng::GameObject& grill = *scene.FindPath("GrillStation/Grill");
  auto* machine = grill.GetComponent<game::BurgerMaker>();
  auto* body = scene.FindFirstWithTag("Player")->GetComponent<eng::Rigidbody>();
  const eng::Vec3 away = body->Position();
  body->MoveTo(grill.transform.Position() + eng::Vec3(0, 0, -1.0f));
  Frames(10);
  ASSERT_TRUE(machine->IsPlayerOrWorkerInside());
  EXPECT_EQ(check.FaultCount(), 0u);
  grill.SetActive(false);
  body->MoveTo(away);
  Frames(2);
  grill.SetActive(true);
  Frames(10);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NE(heard[0].find("machine 'GrillStation/Grill' believes someone is inside, its volume is paired with nobody"),
            std::string::npos)
      << heard[0];
}

// The grill bought and its worker hired, as the level has them; the cook away from it.
class CheckedGrillTest : public CheckModeTest {
protected:
  void SetUp() override {
    CheckModeTest::SetUp();
    eng::Scene& scene = session.Scene();
    scene.FindPath("GrillStation")->SetActive(true);
    grill = scene.FindPath("GrillStation/Grill");
    machine = grill->GetComponent<game::BurgerMaker>();
    body = scene.FindFirstWithTag("Player")->GetComponent<eng::Rigidbody>();
    away = body->Position();
    Frames(60);  // the grill's appearance
  }
  void CookOn() { body->MoveTo(grill->transform.Position() + eng::Vec3(0, 0, -1.0f)); }
  void CookOff() { body->MoveTo(away); }
  size_t IdleLines() const {
    size_t n = 0;
    for (const std::string& line : CheckLines())
      if (line.find("has made nothing for longer than its 3 s interval") != std::string::npos) ++n;
    return n;
  }

  eng::GameObject* grill = nullptr;
  game::BurgerMaker* machine = nullptr;
  eng::Rigidbody* body = nullptr;
  eng::Vec3 away{0.0f};
};

TEST_F(CheckedGrillTest, AMachineThatStopsWithItsWorkerInsideIsReportedUntilItMakesFoodAgain) {
  std::vector<std::string> heard;
  app::CheckMode check(session.Scene(), [&heard](const std::string& line) { heard.push_back(line); });
  eng::GameObject& worker = *session.Scene().FindPath("GrillStation/GrillWorker");
  worker.SetActive(true);
  Frames(240);
  ASSERT_GE(machine->CountBurgersOnTable(), 1);
  // The cook walks over the grill and off again: the worker cooks on.
  CookOn();
  Frames(20);
  CookOff();
  Frames(600);
  EXPECT_EQ(machine->CountBurgersOnTable(), machine->maxBurgers);
  EXPECT_EQ(check.FaultCount(), 0u);

  // Leaves the worker never made, one every frame, stop the machine while the worker stands in it.
  machine->RemoveBurger(machine->GetLastBurger().Get());
  const auto lostLeaves = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      machine->OnLeaveVolume(*worker.GetComponent<eng::Collider>());
      Frames(1);
    }
  };
  lostLeaves(60 * 3 + 5);
  EXPECT_EQ(check.FaultCount(), 0u) << "not yet longer than the interval";
  lostLeaves(10);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NE(heard[0].find("machine 'GrillStation/Grill' has staff inside and room on its stack, and has made nothing "
                          "for longer than its 3 s interval"),
            std::string::npos)
      << heard[0];
  CookOn();
  Frames(200);
  EXPECT_EQ(check.FaultCount(), 1u);
  const std::vector<std::string> lines = CheckLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("Check: agrees again: machine 'GrillStation/Grill' makes nothing", 0), 0u) << lines[1];
}

// A slow device's frames are long (the window steps at most 0.1 s at once): an item is due
// within its interval but comes with the frame that runs the machine, after that frame's
// fixed steps.
TEST_F(CheckedGrillTest, AMachineOnLongFramesIsNoDisagreement) {
  app::CheckMode check(session.Scene());
  // The cook walks on and off (a machine started in a fixed step), then stays while items go.
  for (const float frame : {0.1f, 0.07f, 0.045f}) {
    for (int i = 0; i < 400; ++i) {
      if (i % 97 == 0) CookOff();
      if (i % 97 == 3) CookOn();
      if (i % 40 == 0 && machine->CountBurgersOnTable() > 0) machine->RemoveBurger(machine->GetLastBurger().Get());
      session.Scene().Step(frame);
    }
  }
  EXPECT_EQ(IdleLines(), 0u);
  EXPECT_EQ(check.FaultCount(), 0u);
}

// Takes the machine's top item in every frame's routines, as the runner does: an item made
// in that frame's routines is gone before the next fixed step.
struct TopTaker : eng::Behaviour {
  game::BurgerMaker* machine = nullptr;
  int taken = 0;
  void OnStart() override { StartRoutine(Take()); }
  eng::Routine Take() {
    for (;;) {
      if (machine->CountBurgersOnTable() > 0) {
        machine->RemoveBurger(machine->GetLastBurger().Get());
        ++taken;
      }
      co_await eng::NextFrame{};
    }
  }
};

TEST_F(CheckedGrillTest, AnItemTakenInTheFrameItIsMadeIsNoDisagreement) {
  app::CheckMode check(session.Scene());
  CookOn();
  Frames(5);  // the machine's routine runs before the taker's
  auto& taker = session.Scene().CreateObject("Taker").AddComponent<TopTaker>();
  taker.machine = machine;
  Frames(60 * 12);
  EXPECT_GE(taker.taken, 3);
  EXPECT_EQ(machine->CountBurgersOnTable(), 0);
  EXPECT_EQ(IdleLines(), 0u);
  EXPECT_EQ(check.FaultCount(), 0u);
}

TEST_F(CheckedGrillTest, AnUpgradeThatShortensTheItemBeingMadeIsNoDisagreement) {
  app::CheckMode check(session.Scene());
  CookOn();
  Frames(60 * 3 + 30);
  ASSERT_GE(machine->CountBurgersOnTable(), 1);
  Frames(120);  // two and a half seconds into the next item
  machine->spawnInterval = 2;
  for (int i = 0; i < 10; ++i) session.Scene().Step(0.1f);  // a slow frame or two after the upgrade
  EXPECT_EQ(IdleLines(), 0u);
  EXPECT_EQ(check.FaultCount(), 0u);
}

TEST_F(CheckedGrillTest, ACookWhoWalkedOntoAFullMachineIsServedOnceRoomAppears) {
  app::CheckMode check(session.Scene());
  CookOn();
  Frames(60 * 13);
  ASSERT_EQ(machine->CountBurgersOnTable(), machine->maxBurgers);
  CookOff();
  Frames(10);
  CookOn();
  Frames(10);
  // Room appears while the cook stays: the machine starts for him.
  machine->RemoveBurger(machine->GetLastBurger().Get());
  Frames(60 * 10);
  EXPECT_EQ(machine->CountBurgersOnTable(), machine->maxBurgers);
  EXPECT_EQ(IdleLines(), 0u);
  EXPECT_EQ(check.FaultCount(), 0u);
}

TEST_F(CheckModeTest, FixedStepsThatStopAreReportedWhileTheGamePlaysOn) {
  app::CheckMode check(session.Scene());
  eng::Scene& scene = session.Scene();
  Frames(10);
  scene.time.fixedDeltaTime = 0.0f;
  Frames(10);
  EXPECT_EQ(check.FaultCount(), 1u);
  scene.time.fixedDeltaTime = 0.02f;
  Frames(10);
  EXPECT_EQ(check.FaultCount(), 1u);
  const std::vector<std::string> lines = CheckLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Check: no fixed step for 0.017 s of game time", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("Check: fixed steps come again", 0), 0u) << lines[1];
}

TEST_F(CheckModeTest, FramesLongerThanThePhysicsCatchesUpOnAreReportedOnceAndCounted) {
  app::CheckMode check(session.Scene());
  eng::Scene& scene = session.Scene();
  Frames(10);
  for (int i = 0; i < 5; ++i) scene.Step(0.5f);  // the physics catches up on 0.27 s at most
  Frames(10);
  EXPECT_EQ(check.FaultCount(), 1u);
  const std::vector<std::string> lines = CheckLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Check: fixed steps fall behind game time: 0.2", 0), 0u) << lines[0];
  EXPECT_NE(check.Summary().find("1.2 s of it without physics"), std::string::npos) << check.Summary();
}

}  // namespace
