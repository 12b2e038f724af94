// The whole restaurant, played headless by the bot from the level file: the customer's
// road and the money's road end to end, the save file they leave, the next launch that
// starts from it, and runs that repeat exactly.
#include "app/headless/HeadlessRunner.h"
#include "app/core/AllComponents.h"
#include "app/core/GameSession.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "game/customers/NPCController.h"
#include "game/money/MoneyManager.h"
#include "game/money/MoneyPile.h"
#include "game/persistence/SaveManager.h"
#include "game/production/BurgerMaker.h"
#include "game/purchases/BurgerGrillPurchase.h"
#include "game/purchases/PayInPoint.h"
#include "game/service/Chair.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

// Counts what the game logs at warning level and above while a run plays.
class ProblemLog {
public:
  // Logging level to put back later, taken before the body raises the minimum to Warning. It is
  // found by asking whether Info is enabled, so the destructor restores either Info or Warning.
  ProblemLog() : level_(eng::Log::Enabled(eng::LogLevel::Info) ? eng::LogLevel::Info : eng::LogLevel::Warning) {
    eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
    // The sink holds a pointer to this object, so the object must stay where it is until the
    // destructor has put the previous sink back. Lines are collected rather than asserted on here,
    // and each test decides when to report them.
    previous_ = eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
      lines_.push_back(fmt::format("[{}] {}", eng::Log::LevelName(level), text));
    });
  }
  ~ProblemLog() {
    // The earlier sink returns before the members are destroyed, so no log line can be written
    // into a list that is gone.
    eng::Log::SetSink(std::move(previous_));
    eng::Log::SetMinimumLevel(level_);
  }
  const std::vector<std::string>& Lines() const { return lines_; }

private:
  eng::LogLevel level_;
  eng::Log::Sink previous_;
  std::vector<std::string> lines_;
};

// What one run leaves behind once its session is closed. The text form goes into failure messages
// and is what the repeat test compares.
struct Played {
  app::RunSummary summary;
  std::string json;
};

// Opens a session on the folder, lets the bot play for the given game seconds and closes the
// session on return. Callers therefore read the save only after the session has ended. The hook,
// if given, sees the scene after each frame.
Played Play(const std::filesystem::path& folder, bool fresh, uint64_t seed, double seconds,
            const std::function<void(eng::Scene&)>& afterFrame = {}) {
  app::GameSession session;
  app::SessionOptions options;
  options.dataDir = folder;
  options.fresh = fresh;
  options.seed = seed;
  std::string error;
  // ASSERT needs a function returning void, so a failed opening is recorded here and the function
  // carries on.
  EXPECT_TRUE(session.Open(options, error)) << error;
  app::HeadlessOptions run;
  run.seconds = seconds;
  run.autoplay = true;
  // Set only when a hook was given, because calling an empty std::function throws. Capturing the
  // local session by reference works because Run is finished before the session goes out of scope.
  if (afterFrame) run.afterFrame = [&](uint64_t) { afterFrame(session.Scene()); };
  Played out;
  out.summary = app::HeadlessRunner::Run(session, run);
  out.json = app::HeadlessRunner::SummaryJson(out.summary);
  return out;
}

// Empty text is read as an empty object, so a missing save shows up as a failed check on its keys
// and not as a parse error.
Json ReadSave(const TempFolder& folder) {
  const std::string text = folder.Contents("savegame.json");
  return Json::parse(text.empty() ? "{}" : text);
}

// Maps each saved object's name to its active flag. Without an "objects" list the map is empty; if
// a name occurs twice the later record wins; a record lacking either field throws.
std::map<std::string, bool> SavedObjects(const Json& save) {
  std::map<std::string, bool> out;
  for (const Json& o : save.value("objects", Json::array()))
    out[o.at("objectId").get<std::string>()] = o.at("isActive").get<bool>();
  return out;
}

bool Bought(const app::RunSummary& s, const std::string& name) {
  return std::any_of(s.purchases.begin(), s.purchases.end(),
                     [&](const app::PurchaseRecord& p) { return p.name == name; });
}

// Twenty game minutes from a fresh folder, played once for all the tests that look at it
// (the folder is removed when the program ends).
struct FirstRun {
  // Declared first, so it is made before the run that plays in it and removed after the other
  // members are gone.
  TempFolder folder;
  Played played;
  Json save;
  std::vector<std::string> problems;
  int seatings = 0;
  std::vector<std::string> strayMeals;  // customers that sat down anywhere but the chair they reserved
  int walkingFrames = 0, glidingFrames = 0;  // customers on the move, and those of them still seated
  // Plays the run and watches each customer from the frame hook, keeping only counts and texts,
  // since the scene no longer exists when the tests look at the results.
  FirstRun() {
    ProblemLog log;
    // Whether each customer sat in the frame before. One not seen yet starts as false, so being
    // found seated the first time counts as sitting down.
    std::map<const game::NPCController*, bool> sitting;
    std::vector<eng::Ref<game::NPCController>> customers;  // the crowd is made when the level loads
    played = Play(folder.Path(), true, 20240601, 20 * 60, [&](eng::Scene& scene) {
      // The scene exists only once Play has opened the session, so the customers are gathered in
      // the hook, on its first call that finds them.
      if (customers.empty())
        for (game::NPCController* c : app::AllComponents<game::NPCController>(scene)) customers.emplace_back(c);
      for (const auto& ref : customers) {
        const game::NPCController* c = ref.Get();
        if (!c) continue;
        const bool now = c->IsSitting();
        // Only the change from standing to seated counts, so a meal lasting hundreds of frames is
        // one seating.
        if (now && !sitting[c]) {
          ++seatings;
          const game::Chair* chair = c->CurrentChair();
          // Sitting down with no reserved chair is stray, and so is sitting more than 0.8 units
          // from it.
          if (!chair || eng::Distance(chair->OwnerTransform().Position(), c->OwnerTransform().Position()) > 0.8f)
            strayMeals.push_back(fmt::format("{} at {:.1f} s", c->Owner().Name(), scene.time.time));
        }
        // Stored after the comparison above, which needs the value of the frame before.
        sitting[c] = now;
        const auto* agent = c->Owner().GetComponent<eng::NavAgent>();
        const auto* animator = c->Owner().GetComponent<eng::Animator>();
        // Counted per customer and frame: three customers walking in the same frame add three. The
        // speed limit of 0.1 leaves out those who stand or barely drift.
        if (!now && agent && animator && glm::length(agent->Velocity()) > 0.1f) {
          ++walkingFrames;
          if (animator->State() == "SitEat") ++glidingFrames;
        }
      }
    });
    // Play has returned, so this is the file as the closed session left it.
    save = ReadSave(folder);
    problems = log.Lines();
  }
};

class WholeGame : public ::testing::Test {
protected:
  void SetUp() override {
    // A static local is built when the first test of this fixture starts and then shared, so the
    // twenty minutes are played once per program. Tests must leave it unchanged, or the outcome
    // would depend on their order.
    static FirstRun run;
    first_ = &run;
  }
  FirstRun* first_ = nullptr;
};

TEST_F(WholeGame, TwentyMinutesBuyTheGrillAndAnotherMachineAndServeEveryKindBought) {
  const app::RunSummary& s = first_->played.summary;
  // 20 minutes of 60 seconds at 60 frames a second make 72000 frames.
  EXPECT_EQ(s.frames, 20u * 60u * 60u);
  ASSERT_FALSE(s.purchases.empty());
  EXPECT_EQ(s.purchases.front().name, "BuyGrill") << "the grill comes first";
  EXPECT_LT(s.purchases.front().at, 60.0) << "the first purchase comes within the first minute";
  // Which machine comes second is left open, so sodas and fries are demanded below only if their
  // machine was bought.
  EXPECT_TRUE(Bought(s, "BuySoda") || Bought(s, "BuyFries")) << first_->played.json;

  EXPECT_GT(s.served, 0);
  EXPECT_GT(s.burgers, 0);
  if (Bought(s, "BuySoda")) {
    EXPECT_GT(s.sodas, 0) << first_->played.json;
  }
  if (Bought(s, "BuyFries")) {
    EXPECT_GT(s.fries, 0) << first_->played.json;
  }
  // For example, 12 burgers, 5 sodas and 3 fries must have earned exactly 200.
  EXPECT_EQ(s.earned, 10 * (s.burgers + s.sodas + s.fries)) << "no ad was watched, so every item paid 10";
  EXPECT_GT(s.chairsCleaned, 0);
  for (size_t i = 1; i < s.purchases.size(); ++i) EXPECT_LE(s.purchases[i - 1].at, s.purchases[i].at);
}

TEST_F(WholeGame, TheSaveFileListsTheThreeMachinesInOrderAndTheBoughtObjectsAsActive) {
  const Json& save = first_->save;
  ASSERT_TRUE(save.contains("machines")) << save.dump(2);
  std::vector<std::string> ids;
  for (const Json& m : save["machines"]) ids.push_back(m.at("machineId").get<std::string>());
  EXPECT_EQ(ids, (std::vector<std::string>{"burgerMachine", "sodaMachine", "friesMachine"}));
  EXPECT_EQ(save.at("playerMoney").get<double>(), first_->played.summary.wallet) << "the wallet is saved on quitting";

  const std::map<std::string, bool> objects = SavedObjects(save);
  const app::RunSummary& s = first_->played.summary;
  EXPECT_TRUE(objects.at("GrillStation")) << "the bought grill";
  EXPECT_FALSE(objects.at("StartMony")) << "the starting money is picked up once";
  EXPECT_FALSE(objects.at("GrillPurchaseSpot")) << "the grill's pay point does not come back";
  for (const auto& [point, machine] :
       std::map<std::string, std::string>{{"BuySoda", "SodaMachine"}, {"BuyFries", "FriesMachine"}}) {
    // Point and machine are opposites: before the purchase the point is active and the machine is
    // not, afterwards the reverse.
    EXPECT_EQ(objects.at(point), !Bought(s, point)) << point;
    EXPECT_EQ(objects.at(machine), Bought(s, point)) << machine;
  }
  // Every finished pay point is off in the file.
  for (const app::PurchaseRecord& p : s.purchases)
    if (objects.count(p.name)) {
      // Purchases with no record under their own name are passed over. The grill is one: it is
      // bought as BuyGrill, while its spot is saved as GrillPurchaseSpot and checked above.
      EXPECT_FALSE(objects.at(p.name)) << p.name;
    }
}

TEST_F(WholeGame, RunsWithoutErrorsAndEveryCustomerEatsAtTheChairItReserved) {
  for (const std::string& line : first_->problems) ADD_FAILURE() << line;
  EXPECT_GT(first_->seatings, 0);
  for (const std::string& stray : first_->strayMeals) ADD_FAILURE() << stray << " sat down on its way past a chair";
}

TEST_F(WholeGame, CustomersWalkOffOnTheirFeetNotInTheSeatedPose) {
  // Without a minimum, the zero below would also hold in a run where hardly anybody walked.
  ASSERT_GT(first_->walkingFrames, 1000);
  EXPECT_EQ(first_->glidingFrames, 0) << "of " << first_->walkingFrames << " frames of customers on the move";
}

// Uses a session of its own without the bot, because the test itself holds the stick.
TEST(WholeGameDoor, ThePlayerStaysInsideWhileCustomersComeInAtTheDoor) {
  TempFolder folder;
  app::GameSession session;
  app::SessionOptions options;
  options.dataDir = folder.Path();
  options.seed = 5;
  std::string error;
  ASSERT_TRUE(session.Open(options, error)) << error;
  eng::Scene& scene = session.Scene();
  scene.Step(app::HeadlessRunner::kFrameSeconds);
  const eng::GameObject* door = scene.FindPath("Entrance");
  eng::GameObject* player = scene.FindFirstWithTag("Player");
  auto* stick = scene.FindFirst<eng::Joystick>();
  ASSERT_TRUE(door && player && stick);
  const eng::Vec3 doorway = door->transform.Position();
  // Walk at the doorway from a little inside it: straight out, and at a slant both ways.
  for (const float sideways : {0.0f, -40.0f, 40.0f}) {
    player->GetComponent<eng::Rigidbody>()->MoveTo(doorway + eng::Vec3(0, 0, 1.5f));
    stick->PointerDown({600, 400});
    // Dragging 60 pixels down the screen steers south, towards lower z. The 40 pixels sideways
    // turn that by about 34 degrees.
    stick->Drag({600 + sideways, 460});
    // Starts far above any z in the level, so the first frame replaces it; after that it keeps the
    // lowest z reached in the 300 frames.
    float southmost = 1e9f;
    for (int frame = 0; frame < 5 * 60; ++frame) {
      scene.Step(app::HeadlessRunner::kFrameSeconds);
      southmost = std::min(southmost, player->transform.Position().z);
    }
    // Let go before the next direction, so each one starts from a fresh press at the same point.
    stick->PointerUp();
    EXPECT_GT(southmost, -12.0f) << "the south wall stands at z -12.2; pushed " << sideways;
    // The second bound keeps the first honest: a player who never moved would also stay inside the
    // wall. He starts 1.5 inside the doorway and must get at least 1 beyond it.
    EXPECT_LT(southmost, doorway.z - 1.0f) << "the player did walk up to the door";
  }
  // Customers come once the grill is bought; they walk in from the door to the cashier.
  scene.FindPath("GrillStation")->SetActive(true);
  for (int frame = 0; frame < 30 * 60; ++frame) scene.Step(app::HeadlessRunner::kFrameSeconds);
  // The queue is a static member of the class and not part of a scene, so it is read without going
  // through the session.
  ASSERT_GE(game::NPCController::queue.size(), 3u) << "customers still come in and queue";
  const eng::GameObject* head = game::NPCController::queue.front().Get() ? &game::NPCController::queue.front()->Owner() : nullptr;
  ASSERT_NE(head, nullptr);
  EXPECT_LT(eng::Distance(head->transform.Position(), scene.FindPath("Queue/Slot0")->transform.Position()), 1.0f)
      << "the first customer reached the head of the queue";
}

TEST_F(WholeGame, TheNextLaunchStartsFromTheSave) {
  const Json save = first_->save;
  const std::map<std::string, bool> objects = SavedObjects(save);
  // Plays on in a copy: the first run's folder stays as it left it for every later test
  // (and a repeated run of this one).
  TempFolder copy;
  std::filesystem::copy(first_->folder.Path(), copy.Path(), std::filesystem::copy_options::recursive);
  // Set up before the session opens, so warnings from loading the save are caught as well as those
  // from playing on.
  ProblemLog log;
  app::GameSession session;
  app::SessionOptions options;
  options.dataDir = copy.Path();
  // A different seed from the first run, so what matches below has to come from the save.
  options.seed = 99;
  std::string error;
  ASSERT_TRUE(session.Open(options, error)) << error;
  eng::Scene& scene = session.Scene();
  scene.Step(app::HeadlessRunner::kFrameSeconds);

  auto* wallet = scene.FindFirst<game::MoneyManager>();
  ASSERT_NE(wallet, nullptr);
  EXPECT_EQ(wallet->playerMoney, save.at("playerMoney").get<int>());
  const std::map<std::string, std::string> machines = {
      {"burgerMachine", "GrillStation/Grill"}, {"sodaMachine", "SodaMachine"}, {"friesMachine", "FriesMachine"}};
  for (const Json& m : save.at("machines")) {
    const auto* machine =
        scene.FindPath(machines.at(m.at("machineId").get<std::string>()))->GetComponent<game::BurgerMaker>();
    EXPECT_EQ(machine->maxBurgers, m.at("maxSpawn").get<int>()) << m.dump();
  }
  int checked = 0;
  // Walks the whole tree with a stack, inactive objects included, since many records say that an
  // object is off.
  std::vector<const eng::GameObject*> stack(scene.Roots().begin(), scene.Roots().end());
  while (!stack.empty()) {
    const eng::GameObject* o = stack.back();
    stack.pop_back();
    for (const eng::GameObject* c : o->transform.Children()) stack.push_back(c);
    // Records carry bare names, not paths, so objects under Templates are left out lest a template
    // be taken for the real object.
    auto it = objects.find(o->Name());
    if (it == objects.end() || o->Path().rfind("Templates/", 0) == 0) continue;
    EXPECT_EQ(o->IsActive(), it->second) << o->Path();
    ++checked;
  }
  // A record without an object lowers the count and a second object of the same name raises it.
  EXPECT_EQ(checked, static_cast<int>(objects.size()));
  // The money held by pay points and piles is back where it was.
  ASSERT_TRUE(save.contains("moneyPiles")) << "the sell station's pile is always saved";
  for (const Json& record : save.at("moneyPiles")) {
    const game::MoneyPile* pile = nullptr;
    for (const game::MoneyPile* p : scene.FindAll<game::MoneyPile>())
      if (p->Owner().Name() == record.at("objectId").get<std::string>()) pile = p;
    ASSERT_NE(pile, nullptr) << record.dump();
    EXPECT_EQ(pile->currentMoneyAmount, record.at("currentMoneyAmount").get<int>()) << record.dump();
  }
  for (const Json& record : save.value("payPoints", Json::array())) {
    // Pay points come in two kinds with different getters, so both are searched. If neither has
    // the name, -1 remains and fails against any real remaining cost.
    int left = -1;
    for (const game::PayInPoint* p : scene.FindAll<game::PayInPoint>())
      if (p->Owner().Name() == record.at("objectId").get<std::string>()) left = p->RemainingCost();
    for (const game::GrillPayPoint* p : scene.FindAll<game::GrillPayPoint>())
      if (p->Owner().Name() == record.at("objectId").get<std::string>()) left = p->AmountToDeduct();
    EXPECT_EQ(left, record.at("remainingCost").get<int>()) << record.dump();
  }

  // Play on: the grill is not bought again and customers keep coming.
  app::HeadlessOptions run;
  run.seconds = 3 * 60;
  run.autoplay = true;
  const app::RunSummary more = app::HeadlessRunner::Run(session, run);
  EXPECT_FALSE(Bought(more, "BuyGrill")) << app::HeadlessRunner::SummaryJson(more);
  EXPECT_GT(more.served, 0);
  // Nothing bought in the first run may be sold a second time, whichever machine or upgrade it
  // was.
  for (const app::PurchaseRecord& p : more.purchases) EXPECT_FALSE(Bought(first_->played.summary, p.name)) << p.name;
  for (const std::string& line : log.Lines()) ADD_FAILURE() << line;
}

// A quit, or a crash, right after the grill is bought never brings its purchase point
// back: the save records the purchase in the frame it completes.
TEST(WholeGameRestart, ABoughtGrillIsNeverSoldAgain) {
  TempFolder folder;
  std::string atPurchase;
  const Played played = Play(folder.Path(), true, 20240601, 8.0, [&](eng::Scene& scene) {
    // The empty text doubles as a flag: the file is taken once, in the first frame that shows the
    // grill active.
    if (atPurchase.empty() && scene.FindPath("GrillStation")->IsActive()) {
      // The save must be on disk before it is read, or the text could be that of an earlier state.
      game::SaveManager::WaitUntilWrittenIn(scene);
      atPurchase = folder.Contents("savegame.json");
    }
  });
  ASSERT_TRUE(Bought(played.summary, "BuyGrill")) << played.json;
  ASSERT_FALSE(atPurchase.empty());
  const std::string atQuit = folder.Contents("savegame.json");
  // Both files go through the same launch: the one from the frame of the purchase, as a crash
  // would leave it, and the one from the end of the run.
  for (const auto& [name, file] : {std::pair{"crash", atPurchase}, std::pair{"quit", atQuit}}) {
    SCOPED_TRACE(name);
    // Put back each round, because the session of the round before may have written its own save
    // into the folder.
    folder.Put("savegame.json", file);
    const int wallet = Json::parse(file).at("playerMoney").get<int>();
    app::GameSession session;
    app::SessionOptions options;
    options.dataDir = folder.Path();
    std::string error;
    ASSERT_TRUE(session.Open(options, error)) << error;
    eng::Scene& scene = session.Scene();
    scene.Step(app::HeadlessRunner::kFrameSeconds);
    scene.Step(app::HeadlessRunner::kFrameSeconds);
    EXPECT_TRUE(scene.FindPath("GrillStation")->IsActive());
    EXPECT_TRUE(scene.FindAll<game::BurgerGrillPurchase>().empty()) << "the grill's purchase point came back";
    EXPECT_EQ(scene.FindFirst<game::MoneyManager>()->playerMoney, wallet);
  }
}

TEST(WholeGameRepeat, TheSameSeedTwiceGivesTheSameSummary) {
  TempFolder first, second;
  ProblemLog log;
  const Played a = Play(first.Path(), true, 4242, 6 * 60);
  // Played in the same process as the first run, so anything that run left in static state could
  // show up as a difference here.
  const Played b = Play(second.Path(), true, 4242, 6 * 60);
  EXPECT_EQ(a.json, b.json);
  // Makes sure the equal summaries come from runs in which something was bought.
  EXPECT_GE(a.summary.purchases.size(), 2u) << a.json;
  // The files are compared as text, so even a changed order of records would fail.
  EXPECT_EQ(first.Contents("savegame.json"), second.Contents("savegame.json"));
  for (const std::string& line : log.Lines()) ADD_FAILURE() << line;
}

}  // namespace
