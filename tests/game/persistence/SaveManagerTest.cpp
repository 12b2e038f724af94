/*
 * Plays small restaurant scenes against a real savegame.json in a temporary folder and checks what
 * is written, what is restored and what the player and the log are told. The load happens in the
 * first stepped frame, so a test puts its file in place and adjusts the scene before that frame.
 * Wallet changes hand over saves that are written in the background, so the file is read after a
 * wait. A relaunch is a second scene built on the same folder. Disk failures come from a
 * process-wide write hook, which has to be cleared again so that it does not reach other tests.
 */
#include "game/persistence/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/HeldWrites.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/money/MoneyManager.h"
#include "game/persistence/ObjectStateManager.h"
#include "game/production/MachineRig.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// The saved parts of the restaurant: the wallet, the three machines, and two registries
// (kitchen: the bought machines and a worker; hall: pay points). The save manager is
// created last, so only its execution order can put its load before the wallet's refresh.
struct Restaurant {
  // The machine rigs are members with initializers, so they already exist when the body wires them
  // up. With withWallet false, both label and wallet stay null. Nothing is loaded here: tests can
  // still change capacities, registries or references until the first Frame.
  explicit Restaurant(const std::filesystem::path& folder, bool withWallet = true) {
    if (withWallet) {
      eng::GameObject& hud = scene.CreateObject("Money");
      label = &hud.AddComponent<eng::Text>();
      wallet = &hud.AddComponent<game::MoneyManager>();
      wallet->moneyText = label;
    }
    kitchen = &scene.CreateObject("Kitchen registry").AddComponent<game::ObjectStateManager>();
    // The grill is left out of the registry on purpose of the counts below: its capacity is saved,
    // but it has no activity record. Three entries here and three in the hall make six object
    // records.
    kitchen->objectsToSave = {soda.object, fries.object, &scene.CreateObject("Worker")};
    hall = &scene.CreateObject("Hall registry").AddComponent<game::ObjectStateManager>();
    for (const char* name : {"BuySoda", "BuyFries", "HireWorker"})
      hall->objectsToSave.emplace_back(&scene.CreateObject(name));
    saves = &scene.CreateObject("Saves").AddComponent<game::SaveManager>();
    // The grill stands behind burgerMachine. Each of these three references is saved under the
    // name of its member, such as "sodaMachine", which is the id the test files use.
    saves->burgerMachine = grill.machine;
    saves->sodaMachine = soda.machine;
    saves->friesMachine = fries.machine;
    // This order is the order of the records in the file: the kitchen's entries come first, then
    // the hall's. Tests that index into "objects" or "objectStateManagers" rely on it.
    saves->objectStateManagers = {kitchen, hall};
    // The folder has to be set before the first Frame, because that frame reads savegame.json from
    // it.
    saves->SetDataFolder(folder);
  }
  // The result of the lookup is dereferenced at once, so the name must belong to an object that is
  // still in the scene.
  eng::GameObject& Object(const std::string& name) { return *scene.FindPath(name); }
  // The first call runs the load and then the wallet's start, which shows its amount and saves it.
  // A test that wants to see a later save therefore has to allow for this one.
  void Frame() { scene.Step(0.02f); }

  // Declared before the rigs because their initializers take it, and destroyed after them because
  // members go in reverse order. Left alone, the wallet holds 1000 and a machine has a capacity of
  // 2, so the tests read those numbers as "nothing was restored".
  eng::Scene scene;
  MachineRig grill{scene, "Grill", {0.0f, 0.0f, 0.0f}};
  MachineRig soda{scene, "Soda", {20.0f, 0.0f, 0.0f}};
  MachineRig fries{scene, "Fries", {40.0f, 0.0f, 0.0f}};
  eng::Text* label = nullptr;
  game::MoneyManager* wallet = nullptr;
  game::ObjectStateManager* kitchen;
  game::ObjectStateManager* hall;
  game::SaveManager* saves;
};

// GoogleTest builds a new fixture for each test, so the folder and the captured log start fresh.
// Several launches within one test share both, which is what lets a second Restaurant find the
// first one's save.
class SaveManagerTest : public ::testing::Test {
protected:
  // The hook is static and would outlive a test that left early through a failed ASSERT. Clearing
  // it here keeps a simulated full disk from failing the saves of the next test.
  void TearDown() override { eng::AtomicFile::SetWriteHookForTesting(nullptr); }

  // Looks at the disk as it is now, without waiting for a write. Tests of pausing and quitting use
  // it directly to show that the file is there when those calls return.
  bool FileExists() const { return std::filesystem::exists(dir.Path() / "savegame.json"); }
  // The file once the saves `r` handed over are written.
  bool FileWritten(Restaurant& r) const {
    r.saves->WaitUntilWritten();
    return FileExists();
  }
  // Waits first, since a save just handed over may not be on disk yet. The ordered JSON type keeps
  // members in file order, where the plain one would sort them by name.
  Json SavedDocument(Restaurant& r) const {
    r.saves->WaitUntilWritten();
    return Json::parse(dir.Contents("savegame.json"));
  }

  TempFolder dir;
  eng::LogCapture log;
};

TEST_F(SaveManagerTest, TheFileHoldsTheWalletExactlyTheMachinesAndTheRegistriesInOrder) {
  Restaurant r(dir.Path());
  EXPECT_EQ(r.saves->GetSavePath(), (dir.Path() / "savegame.json").string());
  r.Frame();
  // 16,777,217 is 2^24 + 1; a float would round it to 16,777,216, so a detour through float
  // anywhere on the way to the file would show.
  r.wallet->playerMoney = 16'777'217;  // beyond what a float holds exactly
  r.soda.machine->maxBurgers = 4;
  r.Object("Worker").SetActive(false);
  r.Object("BuySoda").SetActive(false);
  r.saves->SaveGame();

  r.saves->WaitUntilWritten();
  const std::string text = dir.Contents("savegame.json");
  const Json doc = Json::parse(text);
  std::vector<std::string> keys;
  for (const auto& [key, value] : doc.items()) keys.push_back(key);
  // The comparison is exact and in order, so a new top-level member written for this scene fails
  // it. "payPoints" and "moneyPiles", which the reader also knows, do not appear for this scene.
  EXPECT_EQ(keys, (std::vector<std::string>{"playerMoney", "machines", "objects"}));
  EXPECT_TRUE(doc["playerMoney"].is_number_integer()) << text;
  EXPECT_EQ(doc["playerMoney"], 16'777'217);
  // Only the soda machine was changed. The other two records show that an untouched capacity is
  // written as well, not just differences from the scene.
  EXPECT_EQ(doc["machines"], Json::parse(R"([{"machineId": "burgerMachine", "maxSpawn": 2},
                                              {"machineId": "sodaMachine", "maxSpawn": 4},
                                              {"machineId": "friesMachine", "maxSpawn": 2}])"));
  EXPECT_EQ(doc["objects"], Json::parse(R"([{"objectId": "Soda", "isActive": true},
                                             {"objectId": "Fries", "isActive": true},
                                             {"objectId": "Worker", "isActive": false},
                                             {"objectId": "BuySoda", "isActive": false},
                                             {"objectId": "BuyFries", "isActive": true},
                                             {"objectId": "HireWorker", "isActive": true}])"));
  // A line break followed by two spaces before a top-level key shows that the document is indented
  // rather than written on one line.
  EXPECT_NE(text.find("\n  \"machines\""), std::string::npos) << "pretty printed";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"savegame.json"}) << "no temporary file left behind";
}

class WalletRoundTripTest : public SaveManagerTest, public ::testing::WithParamInterface<int> {};

// The inner scope destroys the first launch before the second is built. No wait is written between
// them, so the test also depends on the first launch's save being on disk by the time the second
// one loads.
TEST_P(WalletRoundTripTest, ASavedGameComesBackAtTheNextLaunch) {
  {
    Restaurant first(dir.Path());
    first.Frame();
    first.wallet->playerMoney = GetParam();
    first.grill.machine->maxBurgers = 3;
    first.soda.machine->maxBurgers = 4;
    first.fries.machine->maxBurgers = 5;
    // Fries appears twice in the file, as a machine with a capacity and as a registry object with
    // an activity flag. Switching it off checks that both parts come back independently: inactive,
    // yet with a capacity of 5.
    first.Object("Fries").SetActive(false);
    first.Object("HireWorker").SetActive(false);
    first.saves->SaveGame();
  }
  Restaurant next(dir.Path());
  next.Frame();
  EXPECT_EQ(next.wallet->playerMoney, GetParam());
  EXPECT_EQ(next.grill.machine->maxBurgers, 3);
  EXPECT_EQ(next.soda.machine->maxBurgers, 4);
  EXPECT_EQ(next.fries.machine->maxBurgers, 5);
  EXPECT_FALSE(next.Object("Fries").IsActive());
  EXPECT_FALSE(next.Object("HireWorker").IsActive());
  EXPECT_TRUE(next.Object("Soda").IsActive());
  EXPECT_EQ(next.label->text, game::MoneyManager::FormatMoneyDisplay(GetParam()));
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);
}

// 1000 equals the wallet's starting amount, so that case alone could not tell a load from no load;
// the others can. A float would turn 123,456,789 into 123,456,792, and INT_MAX into 2,147,483,648,
// which no longer fits an int.
INSTANTIATE_TEST_SUITE_P(Wallets, WalletRoundTripTest,
                         ::testing::Values(0, 1000, 16'777'217, 123'456'789, INT_MAX));

// If the wallet started before the load, its label would show the scene's amount and its first
// save would replace 777 with 1000. The three checks on the amount, the label and the file catch
// either half of that.
TEST_F(SaveManagerTest, TheLoadRunsBeforeTheWalletShowsAndSavesItsAmount) {
  dir.Put("savegame.json", R"({"playerMoney": 777})");
  Restaurant r(dir.Path());
  r.Frame();
  EXPECT_EQ(r.wallet->playerMoney, 777);
  EXPECT_EQ(r.label->text, "777");
  EXPECT_EQ(r.saves->LoadProblem(), "");
  EXPECT_EQ(SavedDocument(r)["playerMoney"], 777) << "the wallet's first save holds the loaded amount";
}

// The capacity is changed before the first frame, so the 6 in the file shows that the first save
// takes the scene's current values. A missing file is the normal first launch and leaves the log
// empty.
TEST_F(SaveManagerTest, WithoutAFileNothingIsRestoredAndTheWalletWritesTheFirstFile) {
  Restaurant r(dir.Path());
  r.grill.machine->maxBurgers = 6;
  r.Frame();
  EXPECT_EQ(r.wallet->playerMoney, 1000);
  EXPECT_EQ(log.Lines().size(), 0u);
  ASSERT_TRUE(FileWritten(r));
  EXPECT_EQ(SavedDocument(r)["playerMoney"], 1000);
  EXPECT_EQ(SavedDocument(r)["machines"][0]["maxSpawn"], 6);
}

// The number is kept as text so that its spelling reaches the parser unchanged: "1000.0" and
// "1.6777216E7" would lose their form if they were written as C++ numbers.
struct WalletInFile {
  const char* json;
  int loaded;
  bool belowZero = false;  // a wallet below 0 starts at 0, with a warning
};

class WalletInFileTest : public SaveManagerTest, public ::testing::WithParamInterface<WalletInFile> {};

// Files written by the float version of the game still load.
TEST_P(WalletInFileTest, WholeNumbersLoadExactlyAndFloatsTruncateTowardZero) {
  // Splices the number into a document by hand; "1234.9" gives {"playerMoney": 1234.9}.
  dir.Put("savegame.json", std::string(R"({"playerMoney": )") + GetParam().json + "}");
  Restaurant r(dir.Path());
  r.Frame();
  EXPECT_EQ(r.wallet->playerMoney, GetParam().loaded);
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);
  // The warning count is checked in both directions, so an amount that merely truncates must load
  // silently.
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning), GetParam().belowZero ? 1 : 0);
  if (GetParam().belowZero) {
    EXPECT_TRUE(log.Contains("below 0; it starts at 0")) << log.Lines()[0].text;
  }
  EXPECT_EQ(SavedDocument(r)["playerMoney"], GetParam().loaded) << "the first save holds what was loaded";
}

// Truncation comes before the checks on range and sign. So 2147483647.9 becomes INT_MAX and still
// fits, and -0.9 becomes 0 without a warning, while -7.9 becomes -7 and then starts at 0 with one.
// The lowest 32-bit value is in range too, so it is raised to 0 rather than treated as damage.
INSTANTIATE_TEST_SUITE_P(
    Amounts, WalletInFileTest,
    ::testing::Values(WalletInFile{"1500", 1500}, WalletInFile{"16777217", 16'777'217},
                      WalletInFile{"1.6777216E7", 16'777'216}, WalletInFile{"1000.0", 1000},
                      WalletInFile{"1234.9", 1234}, WalletInFile{"-0.9", 0}, WalletInFile{"2147483647", INT_MAX},
                      WalletInFile{"2147483647.9", INT_MAX}, WalletInFile{"-5", 0, true}, WalletInFile{"-7.9", 0, true},
                      WalletInFile{"-2147483648", 0, true}));

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores. The reason is looked for as a part of the one error line, which lets a case state
// just the words that matter.
struct DamagedFile {
  const char* name;
  std::string contents;
  const char* reason;  // part of the error line
};

class DamagedFileTest : public SaveManagerTest, public ::testing::WithParamInterface<DamagedFile> {};

// A damaged file is refused as a whole, including values that stand before the damage. In the
// CapacityFraction case the soda record with capacity 3 is valid and comes first, yet the soda
// machine keeps its 2, so the document has to be read completely before anything is applied.
TEST_P(DamagedFileTest, IsKeptAsBadNamedInOneErrorAndTheSceneValuesStay) {
  const DamagedFile& d = GetParam();
  // An earlier damaged file already holds the plain name, which forces the numbered one,
  // savegame.json.2.bad.
  dir.Put("savegame.json.bad", "an older damaged file");
  dir.Put("savegame.json", d.contents);
  Restaurant r(dir.Path());
  r.Frame();

  EXPECT_EQ(r.wallet->playerMoney, 1000);
  EXPECT_EQ(r.grill.machine->maxBurgers, 2);
  EXPECT_EQ(r.soda.machine->maxBurgers, 2);
  EXPECT_TRUE(r.Object("Worker").IsActive());
  // The damaged file kept before stays; this one takes the next number.
  EXPECT_EQ(dir.Contents("savegame.json.bad"), "an older damaged file");
  // The kept copy must match the damaged text exactly, so that whatever can still be recovered by
  // hand is there.
  EXPECT_EQ(dir.Contents("savegame.json.2.bad"), d.contents);
  // Exactly one line for the whole launch: neither keeping the copy nor the wallet's first save
  // may add another.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, eng::LogLevel::Error);
  EXPECT_TRUE(log.Contains(d.reason)) << log.Lines()[0].text;
  EXPECT_TRUE(log.Contains("savegame.json.2.bad")) << log.Lines()[0].text;
  EXPECT_EQ(r.saves->LoadProblem(), log.Lines()[0].text) << "the player is told what the log says";
  // Once the damaged text is kept under its other name, saving goes on as usual and savegame.json
  // holds a new, readable game.
  EXPECT_EQ(SavedDocument(r)["playerMoney"], 1000) << "the game goes on from the scene's values";
}

// The wallet is treated more leniently than the lists: a fraction or a negative amount loads
// there, while a capacity, cost or pile amount of that kind makes the file damaged. NaN is no JSON
// token and 1e999 overflows a double, so both fail in the parser. 4294967296 is 2^32, which would
// become 0 if it were cut to 32 bits. Indexes in the messages count from 0, so machines[1] is the
// second record.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamagedFile{"Empty", "", "not valid JSON"},
        DamagedFile{"CutShort", R"({"playerMoney": 5000, "machines": [{"machineId": "burg)", "not valid JSON"},
        DamagedFile{"NotAnObject", R"([{"playerMoney": 5000}])", "the document is array"},
        DamagedFile{"WalletText", R"({"playerMoney": "5000"})", "\"playerMoney\" is string"},
        DamagedFile{"WalletNull", R"({"playerMoney": null})", "\"playerMoney\" is null"},
        DamagedFile{"WalletNaN", R"({"playerMoney": NaN})", "not valid JSON"},
        DamagedFile{"WalletInfinite", R"({"playerMoney": 1e999})", "not valid JSON"},
        DamagedFile{"WalletAboveInt32", R"({"playerMoney": 2147483648})", "beyond the 32-bit range"},
        DamagedFile{"WalletBelowInt32", R"({"playerMoney": -2147483649})", "beyond the 32-bit range"},
        DamagedFile{"WalletFloatAboveInt32", R"({"playerMoney": 3.0e9})", "beyond the 32-bit range"},
        DamagedFile{"MachinesNotAList", R"({"machines": {"machineId": "sodaMachine", "maxSpawn": 3}})",
                    "\"machines\" is object"},
        DamagedFile{"MachineNotARecord", R"({"machines": [7]})", "machines[0] is number"},
        DamagedFile{"MachineIdNumber", R"({"machines": [{"machineId": 1, "maxSpawn": 3}]})", "machines[0].machineId"},
        DamagedFile{"CapacityFraction",
                    R"({"machines": [{"machineId": "sodaMachine", "maxSpawn": 3}, {"machineId": "friesMachine", "maxSpawn": 2.5}]})",
                    "machines[1].maxSpawn 2.5 is not a whole number"},
        DamagedFile{"CapacityBelowZero", R"({"machines": [{"machineId": "sodaMachine", "maxSpawn": -1}]})",
                    "machines[0].maxSpawn -1 is below 0"},
        DamagedFile{"CapacityAboveInt32", R"({"machines": [{"machineId": "sodaMachine", "maxSpawn": 4294967296}]})",
                    "beyond the 32-bit range"},
        DamagedFile{"ObjectsNotAList", R"({"objects": "Worker"})", "\"objects\" is string"},
        DamagedFile{"ObjectIdNumber", R"({"objects": [{"objectId": 3, "isActive": true}]})", "objects[0].objectId"},
        DamagedFile{"ActiveAsText", R"({"objects": [{"objectId": "Worker", "isActive": "false"}]})",
                    "objects[0].isActive is string"},
        DamagedFile{"ActiveAsNumber", R"({"objects": [{"objectId": "Worker", "isActive": 0}]})",
                    "objects[0].isActive is number"},
        DamagedFile{"PayPointsNotAList", R"({"payPoints": {"objectId": "BuySoda", "remainingCost": 5}})",
                    "\"payPoints\" is object"},
        DamagedFile{"PayPointNotARecord", R"({"payPoints": [5]})", "payPoints[0] is number"},
        DamagedFile{"PayPointIdNumber", R"({"payPoints": [{"objectId": 4, "remainingCost": 5}]})",
                    "payPoints[0].objectId is number"},
        DamagedFile{"RemainingCostText", R"({"payPoints": [{"objectId": "BuySoda", "remainingCost": "5"}]})",
                    "payPoints[0].remainingCost is string"},
        DamagedFile{"RemainingCostFraction", R"({"payPoints": [{"objectId": "BuySoda", "remainingCost": 2.5}]})",
                    "payPoints[0].remainingCost 2.5 is not a whole number"},
        DamagedFile{"RemainingCostBelowZero", R"({"payPoints": [{"objectId": "BuySoda", "remainingCost": -1}]})",
                    "payPoints[0].remainingCost -1 is below 0"},
        DamagedFile{"RemainingCostAboveInt32", R"({"payPoints": [{"objectId": "BuySoda", "remainingCost": 2147483648}]})",
                    "beyond the 32-bit range"},
        DamagedFile{"PilesNotAList", R"({"moneyPiles": "SellMoney"})", "\"moneyPiles\" is string"},
        DamagedFile{"PileAmountNull", R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": null}]})",
                    "moneyPiles[0].currentMoneyAmount is null"},
        DamagedFile{"PileAmountBelowZero", R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": -20}]})",
                    "moneyPiles[0].currentMoneyAmount -20 is below 0"},
        DamagedFile{"PileAmountHuge", R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": 1e30}]})",
                    "moneyPiles[0].currentMoneyAmount 1e+30 is not a whole number"}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

// A member that is absent is not damage: the value it would have set stays as the scene has it.
// This also holds inside a record, as for the Worker without "isActive" and the fries machine
// without "maxSpawn".
TEST_F(SaveManagerTest, MissingMembersKeepTheSceneValuesAndUnknownOnesAreIgnored) {
  dir.Put("savegame.json", R"({
    "version": 7,
    "machines": [
      {"machineId": "sodaMachine", "maxSpawn": 6, "colour": "red"},
      {"machineId": "friesMachine"},
      {"maxSpawn": 9}
    ],
    "objects": [
      {"objectId": "Worker"},
      {"objectId": "Fries", "isActive": false, "since": "today"}
    ]
  })");
  Restaurant r(dir.Path());
  // Moved off the usual 2 before the load, so that the check for 3 tells "left alone" from "reset
  // to a default".
  r.fries.machine->maxBurgers = 3;
  r.Frame();
  // Only errors are ruled out here. Warnings are expected, since for instance the hall registry
  // does not know Fries.
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);
  EXPECT_EQ(r.wallet->playerMoney, 1000);
  EXPECT_EQ(r.grill.machine->maxBurgers, 2);
  EXPECT_EQ(r.soda.machine->maxBurgers, 6);
  EXPECT_EQ(r.fries.machine->maxBurgers, 3);
  EXPECT_TRUE(r.Object("Worker").IsActive());
  EXPECT_FALSE(r.Object("Fries").IsActive());
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "savegame.json.bad"));
}

// A record for a machine that is not one of ours is passed over whatever its capacity
// holds, with a warning, as records of pay points and piles are.
TEST_F(SaveManagerTest, MachineRecordsApplyInFileOrderAndOddOnesAreWarnedAbout) {
  // The bounds on a capacity apply to the three known ids. A capacity of -1 for sodaMachine makes
  // the file damaged, but -4 for iceMachine does not, and the rest of the file still loads. The
  // soda machine is set to 3 by the first record and to 5 by the last.
  dir.Put("savegame.json", R"({"playerMoney": 321, "machines": [
    {"machineId": "sodaMachine", "maxSpawn": 3},
    {"machineId": "iceMachine", "maxSpawn": 8},
    {"machineId": "BurgerMachine", "maxSpawn": 8},
    {"machineId": "iceMachine", "maxSpawn": -4},
    {"machineId": "teaMachine", "maxSpawn": 2.5},
    {"machineId": "friesMachine"},
    {"machineId": "hugeMachine", "maxSpawn": 99999999999},
    {"maxSpawn": -1},
    {"machineId": "sodaMachine", "maxSpawn": 5}
  ]})");
  Restaurant r(dir.Path());
  r.Frame();
  EXPECT_EQ(r.wallet->playerMoney, 321);
  EXPECT_EQ(r.soda.machine->maxBurgers, 5) << "the later record wins";
  EXPECT_EQ(r.grill.machine->maxBurgers, 2) << "ids are case-sensitive";
  // Five by name, the other three counted.
  const std::vector<std::string> expected = {
      "Machine 'iceMachine' of the saved game (machines[1]) is not in the scene; its capacity is not restored.",
      "Machine 'BurgerMachine' of the saved game (machines[2]) is not in the scene; its capacity is not restored.",
      "Machine 'iceMachine' of the saved game (machines[3]) is not in the scene; its capacity is not restored.",
      "Machine 'teaMachine' of the saved game (machines[4]) is not in the scene; its capacity is not restored.",
      "The saved game's record machines[5] has no \"maxSpawn\"; it is passed over.",
      "3 more machine records of the saved game are passed over.",
  };
  ASSERT_EQ(log.Lines().size(), expected.size());
  // Compares the text line by line, so the warnings must also come in the order of the records.
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(log.Lines()[i].level, eng::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[i].text, expected[i]);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "savegame.json.bad"));
}

// The machine is switched off before the first frame, so it has not been active when its capacity
// is saved or restored. This works because the save manager reaches machines through its
// references, not through a search among active objects.
TEST_F(SaveManagerTest, AMachineNotYetBoughtIsSavedAndRestoredLikeTheOthers) {
  {
    Restaurant first(dir.Path());
    first.fries.object->SetActive(false);
    first.Frame();
    first.fries.machine->maxBurgers = 7;
    first.saves->SaveGame();
    EXPECT_EQ(SavedDocument(first)["machines"][2]["maxSpawn"], 7);
  }
  Restaurant next(dir.Path());
  next.fries.object->SetActive(false);
  next.Frame();
  EXPECT_EQ(next.fries.machine->maxBurgers, 7);
}

// Records do not say which registry they belong to, so each of the six goes to both. That makes
// twelve lookups: six find their object, and the other six give the expected warnings, one for
// each id from the registry that does not hold it.
TEST_F(SaveManagerTest, EveryRegistryHearsEveryRecordAndWarnsAboutTheOthers) {
  dir.Put("savegame.json", R"({"objects": [
    {"objectId": "Soda", "isActive": false}, {"objectId": "Fries", "isActive": false},
    {"objectId": "Worker", "isActive": false}, {"objectId": "BuySoda", "isActive": false},
    {"objectId": "BuyFries", "isActive": false}, {"objectId": "HireWorker", "isActive": false}
  ]})");
  Restaurant r(dir.Path());
  r.Frame();
  for (const char* name : {"Soda", "Fries", "Worker", "BuySoda", "BuyFries", "HireWorker"})
    EXPECT_FALSE(r.Object(name).IsActive()) << name;
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning), 6);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "Object with ID 'Soda' not found in ObjectStateManager."), 1);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "Object with ID 'BuySoda' not found in ObjectStateManager."), 1);
}

// The kitchen fills indexes 0 to 2. In the hall, Chairs is inserted at the front and takes 3,
// BuySoda moves to 4, and the destroyed BuyFries leaves no record, so HireWorker takes 5 and the
// total is six.
TEST_F(SaveManagerTest, RegistriesSaveOwnFlagsSkipGoneEntriesAndLetTheLaterRecordWin) {
  Restaurant r(dir.Path());
  eng::GameObject& room = r.scene.CreateObject("Closed room");
  eng::GameObject& chairs = r.scene.CreateObject("Chairs", &room);
  // Saving whether Chairs is active in the hierarchy would store false here, and the chairs would
  // then stay off after the room opened again. The registry has to save the object's own flag.
  room.SetActive(false);
  r.hall->objectsToSave.insert(r.hall->objectsToSave.begin(), eng::Ref<eng::GameObject>(chairs));
  // The registry's entry stays in its list but no longer leads to an object. A gone entry is
  // skipped, unlike an unset machine or registry reference on the save manager, which prevents the
  // save.
  r.scene.DestroyNow(r.Object("BuyFries"));
  r.Frame();

  const Json objects = SavedDocument(r)["objects"];
  ASSERT_EQ(objects.size(), 6u);
  EXPECT_EQ(objects[3], Json::parse(R"({"objectId": "Chairs", "isActive": true})"))
      << "its own flag, although its parent is inactive";
  EXPECT_EQ(objects[4]["objectId"], "BuySoda");
  EXPECT_EQ(objects[5]["objectId"], "HireWorker");

  // Records are applied in the order given: BuySoda is switched off and then on again, so it ends
  // active.
  r.hall->SetObjectStates({{"BuySoda", false}, {"BuySoda", true}, {"Gone", false}});
  EXPECT_TRUE(r.Object("BuySoda").IsActive());
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "Object with ID 'Gone' not found in ObjectStateManager."), 1);
}

// The file is removed before each step, so that its presence afterwards can only come from a new
// save.
TEST_F(SaveManagerTest, GoingToTheBackgroundAndQuittingSaveButComingBackDoesNot) {
  Restaurant r(dir.Path());
  r.Frame();
  r.saves->WaitUntilWritten();
  // Setting the member directly bypasses AddMoney, which would have saved by itself. A 42 in the
  // file must therefore come from the pause.
  r.wallet->playerMoney = 42;  // changed without the wallet's own save
  std::filesystem::remove(dir.Path() / "savegame.json");
  r.scene.Pause(false);
  EXPECT_FALSE(FileExists());
  r.scene.Pause(true);
  ASSERT_TRUE(FileExists());
  EXPECT_EQ(SavedDocument(r)["playerMoney"], 42);

  std::filesystem::remove(dir.Path() / "savegame.json");
  r.scene.Quit();
  EXPECT_TRUE(FileExists());
}

// The missing wallet costs only the amount: the machine record after it is still applied. The load
// and the save report it in different words, which lets the test count them apart.
TEST_F(SaveManagerTest, WithoutAWalletZeroIsSavedAndTheLoadGoesOn) {
  dir.Put("savegame.json", R"({"playerMoney": 500, "machines": [{"machineId": "sodaMachine", "maxSpawn": 4}]})");
  Restaurant r(dir.Path(), /*withWallet=*/false);
  r.Frame();
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "MoneyManager component not found in the scene."), 1);
  EXPECT_EQ(r.soda.machine->maxBurgers, 4);

  r.saves->SaveGame();
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "MoneyManager component not found."), 1);
  // A save without a wallet still writes the whole document, and its 0 replaces the 500 that was
  // in the file.
  EXPECT_EQ(SavedDocument(r)["playerMoney"], 0);
}

// The load applies the wallet, then the machine records in file order, then the objects, and stops
// at the first record whose reference is not set. So 500 and the grill's 4 are in place, while the
// fries machine and the Worker keep their scene values.
TEST_F(SaveManagerTest, AMissingMachineReferenceWritesNoFileAndStopsTheLoadThere) {
  dir.Put("savegame.json", R"({"playerMoney": 500,
    "machines": [{"machineId": "burgerMachine", "maxSpawn": 4}, {"machineId": "sodaMachine", "maxSpawn": 4},
                 {"machineId": "friesMachine", "maxSpawn": 4}],
    "objects": [{"objectId": "Worker", "isActive": false}]})");
  Restaurant r(dir.Path());
  r.saves->sodaMachine.Reset();
  r.Frame();
  EXPECT_EQ(r.wallet->playerMoney, 500);
  EXPECT_EQ(r.grill.machine->maxBurgers, 4);
  EXPECT_EQ(r.fries.machine->maxBurgers, 2) << "the load stopped at the soda record";
  EXPECT_TRUE(r.Object("Worker").IsActive());
  EXPECT_TRUE(log.Contains("sodaMachine is not set"));

  // With the file gone, a single save that got through among the thirty wallet changes below would
  // bring it back.
  std::filesystem::remove(dir.Path() / "savegame.json");
  for (int i = 0; i < 30; ++i) r.wallet->AddMoney(1);
  EXPECT_FALSE(FileWritten(r));
  // Told once for the load and once for saving, not on every save.
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "SaveManager: sodaMachine is not set; the rest of the saved game is not restored."), 1);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "SaveManager: sodaMachine is not set; the game is not saved."), 1);
}

// The added entry is an empty reference at index 2, after the kitchen and the hall. No file is
// written at all, rather than one that lacks that registry's objects.
TEST_F(SaveManagerTest, AMissingRegistryWritesNoFile) {
  Restaurant r(dir.Path());
  r.saves->objectStateManagers.emplace_back();
  r.Frame();
  EXPECT_FALSE(FileWritten(r));
  EXPECT_TRUE(log.Contains("objectStateManagers[2] is not set"));
}

// While one write is under way, later changes are held as one pending save of the newest state.
// The first write carries 1001; the five changes after it end at 1006 and go out together as the
// second.
TEST_F(SaveManagerTest, AWalletChangeNeverWaitsForTheDiskAndChangesDuringAWriteMakeOneWriteOfTheNewest) {
  Restaurant r(dir.Path());
  r.Frame();
  // The first frame's own save has to be finished before writes are held, or it would be counted
  // as one of the two.
  r.saves->WaitUntilWritten();
  const std::string before = dir.Contents("savegame.json");
  HeldWrites held;
  r.wallet->AddMoney(1);
  // Without this wait the following changes could be merged into the first save before its write
  // began, and the count would depend on timing.
  held.WaitForWrites(1);  // that save's write is in flight, held there
  for (int i = 0; i < 5; ++i) r.wallet->AddMoney(1);
  // The frame runs while the write is still held. If saving waited for the disk, the test would
  // hang here instead of reaching the comparison.
  r.Frame();
  EXPECT_EQ(dir.Contents("savegame.json"), before) << "nothing waited for the write";
  held.Open();
  EXPECT_EQ(SavedDocument(r)["playerMoney"], 1006);
  EXPECT_EQ(held.Written().size(), 2u) << "the five changes made during the write are one write";
}

// Stands in for the system's write call and fails the way it does on a full disk: it returns -1
// and leaves the reason in errno, from which the player's message takes its text.
std::ptrdiff_t DiskFull(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

// The amounts tell memory from disk. The file holds 1234 when the write of 1235 fails and must
// stay at that. The next save writes 1236, so the change that missed the disk was kept in the
// game.
TEST_F(SaveManagerTest, AFailedSaveLeavesTheLastFileWholeAndSaysWhy) {
  Restaurant r(dir.Path());
  r.Frame();
  r.wallet->AddMoney(234);
  ASSERT_EQ(SavedDocument(r)["playerMoney"], 1234) << "every wallet change saves";
  const std::string before = dir.Contents("savegame.json");

  eng::AtomicFile::SetWriteHookForTesting(&DiskFull);
  r.wallet->AddMoney(1);
  r.saves->WaitUntilWritten();
  EXPECT_EQ(dir.Contents("savegame.json"), before);
  // A failed write must also clear away its temporary file, or failing saves would leave remains
  // in the folder.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"savegame.json"});
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("The game could not be saved"));

  eng::AtomicFile::SetWriteHookForTesting(nullptr);
  r.wallet->AddMoney(1);
  EXPECT_EQ(SavedDocument(r)["playerMoney"], 1236);
}

// A directory with the save's name exists but cannot be read as a file. Unlike removed
// permissions, this also fails for root, so the test needs no change of account.
TEST_F(SaveManagerTest, AFileThatCannotBeReadIsReportedAndTheSceneValuesStay) {
  std::filesystem::create_directory(dir.Path() / "savegame.json");
  Restaurant r(dir.Path());
  r.Frame();
  EXPECT_EQ(r.wallet->playerMoney, 1000);
  EXPECT_TRUE(log.Contains("The saved game could not be loaded"));
  EXPECT_EQ(r.saves->LoadProblem(), log.Lines()[0].text);
}

// A save this account may not read (another account's, mode 0600): the game says so, plays
// without saving, and the file and the folder stay exactly as they were, through saves,
// pausing and quitting. Root reads every file, so as root the game runs as another account.
TEST_F(SaveManagerTest, ASaveThatCannotBeReadIsNeverWrittenOver) {
  const std::string kept = R"({"playerMoney": 987654})";
  dir.Put("savegame.json", kept);
  // Returns its result instead of using EXPECT, because it may run in a forked child whose failed
  // checks would not reach the parent's test result. The wallet must end at 1005, the scene's 1000
  // plus 5, which shows that nothing came from the unread file.
  const auto play = [&] {
    Restaurant r(dir.Path());
    r.Frame();
    r.wallet->AddMoney(5);
    r.saves->SaveGame();
    r.scene.Pause(true);
    r.scene.Quit();
    r.saves->WaitUntilWritten();
    const std::string& told = r.saves->Notice().text;
    return r.saves->Unsaved() && r.saves->LoadProblem().find("Permission denied") != std::string::npos &&
           told.find("played without saving") != std::string::npos && r.wallet->playerMoney == 1005;
  };
  // Without root, taking all permissions away from the file is enough. They are given back
  // afterwards so that the contents can be compared at the end.
  if (::geteuid() != 0) {
    std::filesystem::permissions(dir.Path() / "savegame.json", std::filesystem::perms::none);
    EXPECT_TRUE(play()) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    std::filesystem::permissions(dir.Path() / "savegame.json", std::filesystem::perms::owner_all);
  } else {
    constexpr uid_t kNobody = 65534;
    // The folder is handed to the other account so that it could create or replace files there.
    // Otherwise an unchanged file might only mean that writing was impossible.
    ASSERT_EQ(::chown(dir.Path().c_str(), kNobody, kNobody), 0) << "the other account may write in the folder";
    ASSERT_EQ(::chmod((dir.Path() / "savegame.json").c_str(), 0600), 0);
    // Giving up root cannot be undone, so it happens in a child process, and the parent keeps the
    // rights it needs for the later checks.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Groups go first and the user last, since changing groups needs the rights that setuid
      // gives up; if one step fails, the game is not played at all. Leaving through _exit skips
      // destructors and exit handlers, so the child does not clean up the test folder that the
      // parent still examines.
      const bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && play();
      ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that was ended by a signal has no exit status to trust, so a normal exit is required
    // as well as the code 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game as another account did not play unsaved";
  }
  EXPECT_EQ(dir.Contents("savegame.json"), kept);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"savegame.json"});
}

// A damaged save whose copy cannot be kept (the disk is full) stays in place for whoever
// mends it by hand: the game plays without saving and says so.
TEST_F(SaveManagerTest, ADamagedSaveThatCannotBeKeptAsideIsNeverWrittenOver) {
  const std::string damaged = R"({"playerMoney": 5000, "machines": [{"machineId": "burg)";
  dir.Put("savegame.json", damaged);
  eng::AtomicFile::SetWriteHookForTesting(&DiskFull);
  Restaurant r(dir.Path());
  r.Frame();
  eng::AtomicFile::SetWriteHookForTesting(nullptr);  // the disk has room again: still nothing is written
  r.wallet->AddMoney(5);
  r.scene.Quit();
  r.saves->WaitUntilWritten();
  EXPECT_TRUE(r.saves->Unsaved());
  EXPECT_EQ(dir.Contents("savegame.json"), damaged);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"savegame.json"});
  ASSERT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("played without saving")) << log.Lines()[0].text;
  EXPECT_NE(r.saves->Notice().text.find("kept as it was"), std::string::npos) << r.saves->Notice().text;
}

// While saves fail the player hears of it once, and once more when a save gets through.
TEST_F(SaveManagerTest, ThePlayerIsToldOnceWhileSavesFailAndOnceWhenOneGetsThrough) {
  Restaurant r(dir.Path());
  r.Frame();
  r.saves->WaitUntilWritten();
  // Notices are recognised by their number, so the test counts from the current one instead of
  // assuming where numbering starts.
  const uint64_t before = r.saves->Notice().number;
  eng::AtomicFile::SetWriteHookForTesting(&DiskFull);
  for (int i = 0; i < 5; ++i) {
    r.wallet->AddMoney(1);
    r.saves->WaitUntilWritten();
    // Each round waits for the failed write and then steps a frame, which gives a repeated notice
    // five chances to appear. The number may still rise by only one.
    r.Frame();
  }
  const game::SaveNotice failing = r.saves->Notice();
  EXPECT_EQ(failing.number, before + 1);
  EXPECT_NE(failing.text.find("could not be saved"), std::string::npos) << failing.text;
  EXPECT_NE(failing.text.find(std::strerror(ENOSPC)), std::string::npos) << failing.text;
  // The failure notice is not a passing one, while the notice of recovery below is.
  EXPECT_FALSE(failing.passing);
  eng::AtomicFile::SetWriteHookForTesting(nullptr);
  r.wallet->AddMoney(1);
  r.saves->WaitUntilWritten();
  r.Frame();
  EXPECT_EQ(r.saves->Notice().number, before + 2);
  EXPECT_EQ(r.saves->Notice().text, "Your game is saved again.");
  EXPECT_TRUE(r.saves->Notice().passing);
  EXPECT_EQ(SavedDocument(r)["playerMoney"], 1006);
  // One more frame after the recovery shows that the good news is not announced again while
  // nothing changes.
  r.Frame();
  EXPECT_EQ(r.saves->Notice().number, before + 2) << "told once";
}

// Machines that are not bought yet sit inactive in the scene until a purchase switches
// them on; the registry brings that back.
TEST_F(SaveManagerTest, TheSaveManagerAndItsRegistriesAreWiredInTheSceneFile) {
  // Has to come before the scene text is loaded, because the loader resolves type names such as
  // "SaveManager" through what is registered.
  game::RegisterGameComponents();
  dir.Put("savegame.json", R"({"playerMoney": 40, "machines": [
      {"machineId": "burgerMachine", "maxSpawn": 3}, {"machineId": "sodaMachine", "maxSpawn": 4},
      {"machineId": "friesMachine", "maxSpawn": 5}],
    "objects": [{"objectId": "BuySoda", "isActive": false}]})");
  eng::Scene scene;
  std::string error;
  ASSERT_TRUE(eng::SceneLoader::LoadText(scene, R"({
    "templates": [ { "name": "Machine", "components": [ { "type": "Image" }, { "type": "BurgerMaker",
        "imageComponent": "Templates/Machine", "burgerPrefab": "Templates/Machine", "tableInventory": "Templates/Machine",
        "progressBarParent": "Templates/Machine", "progressBar": "Templates/Machine" } ] } ],
    "objects": [
      { "name": "Money", "components": [ { "type": "Text" }, { "type": "MoneyManager", "moneyText": "Money" } ] },
      { "name": "Kitchen", "children": [
          { "name": "Grill", "copyOf": "Machine", "active": false },
          { "name": "Soda", "copyOf": "Machine", "active": false },
          { "name": "Fries", "copyOf": "Machine", "active": false } ] },
      { "name": "BuySoda" },
      { "name": "Registry", "components": [ { "type": "ObjectStateManager", "objectsToSave": ["BuySoda"] } ] },
      { "name": "Saves", "components": [ { "type": "SaveManager", "burgerMachine": "Kitchen/Grill",
          "sodaMachine": "Kitchen/Soda", "friesMachine": "Kitchen/Fries", "objectStateManagers": ["Registry"] } ] }
    ] })", "restaurant.json", error)) << error;
  scene.FindPath("Saves")->GetComponent<game::SaveManager>()->SetDataFolder(dir.Path());
  scene.Step(0.02f);

  EXPECT_EQ(scene.FindPath("Money")->GetComponent<game::MoneyManager>()->playerMoney, 40);
  EXPECT_EQ(scene.FindPath("Kitchen/Fries")->GetComponent<game::BurgerMaker>()->maxBurgers, 5);
  EXPECT_FALSE(scene.FindPath("BuySoda")->IsActive());
  // The log stays empty because the single registry knows the only object record. A second
  // registry would add a "not found" warning here.
  EXPECT_EQ(log.Lines().size(), 0u);
}

}  // namespace
