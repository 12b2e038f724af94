// Damaged and hostile save files, through the real save manager of a small restaurant.
// A file that cannot be read as a saved game is kept as "savegame.json.bad", named in one
// short error line, and the game goes on from the scene's values; whatever else a file
// holds loads by the reader's rules. Nothing crashes, hangs or takes long.
#include "engine/core/Log.h"
#include "engine/storage/TempFolder.h"
#include "HostileText.h"
#include "SavedParts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <functional>
#include <string>

namespace {

using hostile::kBigFileBytes;
using hostile::kDeepNesting;
using Json = nlohmann::ordered_json;

// A game some way in: money, bigger machines, the soda machine bought.
const SavedState kProgress{98765, 3, 4, 5, true, false, false, true};
// The same, with 380 coins paid into the fries point and 40 lying on the pile.
const SavedState kHeld{98765, 3, 4, 5, true, false, false, true, 120, 40};

class HostileSave : public ::testing::Test {
protected:
  // The file the game itself writes for `state`.
  std::string ProgressFile(const SavedState& state = kProgress) {
    const std::filesystem::path folder = dir.Path() / "progress";
    std::filesystem::create_directory(folder);
    {
      SavedParts game(folder);
      game.Start();
      game.SaveState(state);
    }
    std::string file = dir.Contents("progress/savegame.json");
    std::filesystem::remove_all(folder);
    return file;
  }

  // Starts the game on `contents` as its save file.
  SavedState Launch(const std::string& contents) {
    dir.Put("savegame.json", contents);
    log.Clear();
    SavedParts game(dir.Path());
    if (!game.Loaded()) return {};
    game.Start();
    return game.State();
  }

  // The launch on `contents` refused it for `reason`, kept it whole, and went on from the
  // scene's values, which the first save wrote in its place.
  void ExpectRefused(const std::string& contents, const std::string& reason) {
    EXPECT_EQ(Launch(contents), kSceneValues);
    ASSERT_EQ(log.CountLevel(eng::LogLevel::Error), 1) << FirstError().substr(0, 300);
    const std::string message = FirstError();
    hostile::ExpectReadableMessage(message, reason);
    EXPECT_NE(message.find("savegame.json.bad"), std::string::npos) << message.substr(0, 300);
    const std::string kept = dir.Contents("savegame.json.bad");
    EXPECT_EQ(kept.size(), contents.size());
    EXPECT_TRUE(kept == contents) << "the kept copy differs from the damaged file";
    EXPECT_EQ(SavedWallet(), kSceneValues.wallet);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"savegame.json", "savegame.json.bad"}));
    std::filesystem::remove(dir.Path() / "savegame.json.bad");  // so that the next refusal is kept there too
  }

  // The launch on `contents` restored `expected` without an error or a kept copy.
  void ExpectLoaded(const std::string& contents, const SavedState& expected) {
    EXPECT_EQ(Launch(contents), expected);
    EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0) << FirstError().substr(0, 300);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"savegame.json"});
    EXPECT_EQ(SavedWallet(), expected.wallet);
  }

  std::string FirstError() const {
    for (const eng::LogLine& line : log.Lines())
      if (line.level == eng::LogLevel::Error) return line.text;
    return "(no error)";
  }

  // The wallet in the file the game has written by now.
  int SavedWallet() const {
    const Json doc = Json::parse(dir.Contents("savegame.json"), nullptr, false);
    if (!doc.is_object() || !doc.contains("playerMoney") || !doc["playerMoney"].is_number_integer()) return -1;
    return doc["playerMoney"].get<int>();
  }

  TempFolder dir;
  eng::LogCapture log;
};

struct Refused {
  const char* name;
  std::function<std::string()> contents;
  const char* reason;  // a part of the error line
};

void PrintTo(const Refused& r, std::ostream* out) { *out << r.name; }

class RefusedSave : public HostileSave, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedSave, IsKeptAsBadNamedInOneShortErrorAndTheGameStartsFromTheScene) {
  ExpectRefused(GetParam().contents(), GetParam().reason);
}

// A token of nearly the largest size a save file may have.
constexpr size_t kLongToken = 900'000;
constexpr const char* kTooLarge = "more than a saved game can hold";

// Two bytes that are not UTF-8 in the middle of a name.
const std::string kNotUtf8 = "\xC3\x28";

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedSave,
    ::testing::Values(
        // Not JSON at all.
        Refused{"Empty", [] { return std::string(); }, "not valid JSON"},
        Refused{"OnlyWhitespace", [] { return std::string(" \n\t\r\n"); }, "not valid JSON"},
        Refused{"Text", [] { return std::string("playerMoney = 98765\n"); }, "not valid JSON"},
        Refused{"ZeroBytes", [] { return std::string(4096, '\0'); }, "not valid JSON"},
        Refused{"TwoDocuments", [] { return std::string(R"({"playerMoney": 5} {"playerMoney": 6})"); },
                "not valid JSON"},
        Refused{"TrailingComma", [] { return std::string(R"({"playerMoney": 5,})"); }, "not valid JSON"},
        Refused{"Comments", [] { return std::string("{\"playerMoney\": 5 // coins\n}"); }, "not valid JSON"},
        Refused{"NameNotUtf8", [] { return R"({"objects": [{"objectId": "Soda)" + kNotUtf8 + R"(", "isActive": true}]})"; },
                "not valid JSON"},
        // NaN and infinities have no JSON form; a number too large for a double has none either.
        Refused{"WalletNaN", [] { return std::string(R"({"playerMoney": NaN})"); }, "not valid JSON"},
        Refused{"WalletNegativeInfinity", [] { return std::string(R"({"playerMoney": -Infinity})"); }, "not valid JSON"},
        Refused{"WalletOverflowsADouble", [] { return std::string(R"({"playerMoney": -1e400})"); }, "not valid JSON"},
        Refused{"CapacityNaN", [] { return std::string(R"({"machines": [{"machineId": "sodaMachine", "maxSpawn": nan}]})"); },
                "not valid JSON"},
        // A key given twice: which of the two the game wrote, no reader can tell.
        Refused{"WalletTwice", [] { return std::string(R"({"playerMoney": 5, "playerMoney": 9000})"); },
                "the key 'playerMoney' appears twice in one object"},
        Refused{"ListTwice",
                [] {
                  return std::string(R"({"playerMoney": 98765, "objects": [{"objectId": "Soda", "isActive": false}],
                      "machines": [], "objects": [{"objectId": "Soda", "isActive": true}]})");
                },
                "the key 'objects' appears twice in one object"},
        Refused{"RecordMemberTwice",
                [] { return std::string(R"({"machines": [{"machineId": "sodaMachine", "maxSpawn": 9, "maxSpawn": 3}]})"); },
                "the key 'maxSpawn' appears twice in one object"},
        // Wrong types, at every level.
        Refused{"DocumentArray", [] { return std::string(R"([{"playerMoney": 98765}])"); }, "the document is array"},
        Refused{"DocumentNumber", [] { return std::string("98765"); }, "the document is number"},
        Refused{"DocumentNull", [] { return std::string("null"); }, "the document is null"},
        Refused{"WalletText", [] { return std::string(R"({"playerMoney": "98765"})"); }, "\"playerMoney\" is string"},
        Refused{"WalletBoolean", [] { return std::string(R"({"playerMoney": true})"); }, "\"playerMoney\" is boolean"},
        Refused{"WalletObject", [] { return std::string(R"({"playerMoney": {"coins": 5}})"); }, "\"playerMoney\" is object"},
        Refused{"MachinesObject", [] { return std::string(R"({"machines": {"machineId": "sodaMachine", "maxSpawn": 4}})"); },
                "\"machines\" is object"},
        Refused{"MachineRecordText", [] { return std::string(R"({"machines": ["sodaMachine"]})"); }, "machines[0] is string"},
        Refused{"MachineIdNull", [] { return std::string(R"({"machines": [{"machineId": null, "maxSpawn": 4}]})"); },
                "machines[0].machineId is null"},
        Refused{"CapacityText", [] { return std::string(R"({"machines": [{"machineId": "sodaMachine", "maxSpawn": "4"}]})"); },
                "machines[0].maxSpawn is string"},
        Refused{"CapacityFraction", [] { return std::string(R"({"machines": [{"machineId": "sodaMachine", "maxSpawn": 4.5}]})"); },
                "not a whole number"},
        Refused{"ObjectsNumber", [] { return std::string(R"({"objects": 3})"); }, "\"objects\" is number"},
        Refused{"ObjectRecordArray", [] { return std::string(R"({"objects": [["Soda", true]]})"); }, "objects[0] is array"},
        Refused{"ObjectIdNumber", [] { return std::string(R"({"objects": [{"objectId": 7, "isActive": true}]})"); },
                "objects[0].objectId is number"},
        Refused{"ActiveAsOne", [] { return std::string(R"({"objects": [{"objectId": "Soda", "isActive": 1}]})"); },
                "objects[0].isActive is number"},
        // The money held by pay points and piles: wrong types.
        Refused{"PayPointsNumber", [] { return std::string(R"({"payPoints": 800})"); }, "\"payPoints\" is number"},
        Refused{"PayPointRecordText", [] { return std::string(R"({"payPoints": ["BuySoda"]})"); }, "payPoints[0] is string"},
        Refused{"PayPointIdArray", [] { return std::string(R"({"payPoints": [{"objectId": ["BuySoda"], "remainingCost": 5}]})"); },
                "payPoints[0].objectId is array"},
        Refused{"RemainingCostBoolean", [] { return std::string(R"({"payPoints": [{"objectId": "BuySoda", "remainingCost": true}]})"); },
                "payPoints[0].remainingCost is boolean"},
        Refused{"PilesObject", [] { return std::string(R"({"moneyPiles": {"objectId": "SellMoney"}})"); }, "\"moneyPiles\" is object"},
        Refused{"PileIdNull", [] { return std::string(R"({"moneyPiles": [{"objectId": null, "currentMoneyAmount": 5}]})"); },
                "moneyPiles[0].objectId is null"},
        Refused{"PileAmountText", [] { return std::string(R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": "70"}]})"); },
                "moneyPiles[0].currentMoneyAmount is string"},
        Refused{"PileAmountFraction", [] { return std::string(R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": 7.5}]})"); },
                "not a whole number"},
        Refused{"PileAmountNestedDeep",
                [] { return R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": )" + hostile::NestedArrays(kDeepNesting) + "}]}"; },
                "moneyPiles[0].currentMoneyAmount is array"},
        // The money held by pay points and piles: negatives and numbers beyond the 32-bit range.
        Refused{"RemainingCostBelowZero", [] { return std::string(R"({"payPoints": [{"objectId": "BuySoda", "remainingCost": -800}]})"); },
                "below 0"},
        Refused{"RemainingCostLowest", [] { return std::string(R"({"payPoints": [{"objectId": "BuySoda", "remainingCost": -2147483648}]})"); },
                "below 0"},
        Refused{"RemainingCostAbove64Bits", [] { return std::string(R"({"payPoints": [{"objectId": "BuySoda", "remainingCost": 18446744073709551616}]})"); },
                "is not a whole number"},
        Refused{"PileAmountBelowZero", [] { return std::string(R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": -1}]})"); },
                "below 0"},
        Refused{"PileAmountAbove32Bits", [] { return std::string(R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": 2147483648}]})"); },
                "beyond the 32-bit range"},
        Refused{"PileAmountBelow32Bits", [] { return std::string(R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": -9223372036854775808}]})"); },
                "beyond the 32-bit range"},
        // Numbers beyond what the game keeps.
        Refused{"WalletAbove32Bits", [] { return std::string(R"({"playerMoney": 2147483648})"); }, "beyond the 32-bit range"},
        Refused{"WalletBelow32Bits", [] { return std::string(R"({"playerMoney": -2147483649})"); }, "beyond the 32-bit range"},
        Refused{"WalletAbove64Bits", [] { return std::string(R"({"playerMoney": 18446744073709551616})"); },
                "beyond the 32-bit range"},
        Refused{"WalletHugeFloat", [] { return std::string(R"({"playerMoney": 1.5e308})"); }, "beyond the 32-bit range"},
        Refused{"CapacityBelowZero", [] { return std::string(R"({"machines": [{"machineId": "sodaMachine", "maxSpawn": -1}]})"); },
                "below 0"},
        Refused{"CapacityLowest", [] { return std::string(R"({"machines": [{"machineId": "friesMachine", "maxSpawn": -2147483648}]})"); },
                "below 0"},
        Refused{"CapacityAbove32Bits", [] { return std::string(R"({"machines": [{"machineId": "sodaMachine", "maxSpawn": 2147483648}]})"); },
                "beyond the 32-bit range"},
        // Deep nesting, closed and unclosed.
        Refused{"WalletNestedDeep", [] { return R"({"playerMoney": )" + hostile::NestedArrays(kDeepNesting) + "}"; },
                "\"playerMoney\" is array"},
        Refused{"NameNestedDeep",
                [] { return R"({"objects": [{"objectId": )" + hostile::NestedObjects(kDeepNesting) + R"(, "isActive": true}]})"; },
                "objects[0].objectId is object"},
        Refused{"NestingNeverCloses", [] { return R"({"machines": )" + std::string(kDeepNesting, '['); }, "not valid JSON"},
        // Nearly a megabyte of one token: the error quotes a few dozen bytes of it.
        Refused{"LongUnclosedName",
                [] { return hostile::Padded(R"({"playerMoney": 5, "objects": [{"objectId": ")", 'x', kLongToken, ""); },
                "not valid JSON"},
        Refused{"LongNumber", [] { return hostile::Padded(R"({"playerMoney": )", '7', kLongToken, "}"); }, "not valid JSON"},
        Refused{"LongWhitespaceThenGarbage", [] { return hostile::Padded(R"({"playerMoney": 5})", ' ', kLongToken, "x"); },
                "not valid JSON"},
        // 50 MB files, whatever they hold, are far larger than any saved game.
        Refused{"BigUnclosedName",
                [] { return hostile::Padded(R"({"playerMoney": 5, "objects": [{"objectId": ")", 'x', kBigFileBytes, ""); },
                kTooLarge},
        Refused{"BigZeroBytes", [] { return std::string(kBigFileBytes, '\0'); }, kTooLarge},
        Refused{"BigListOfRecords",
                [] {
                  std::string records;
                  records.reserve(kBigFileBytes + 100);
                  while (records.size() < kBigFileBytes) records += R"({"objectId": "Gone", "isActive": true}, )";
                  return R"({"playerMoney": 5, "objects": [)" + records + R"({"objectId": "Soda", "isActive": true}]})";
                },
                kTooLarge},
        Refused{"BigName",
                [] { return hostile::Padded(R"({"playerMoney": 5, "objects": [{"objectId": ")", 'x', kBigFileBytes, R"(", "isActive": true}]})"); },
                kTooLarge},
        Refused{"BigPaddingAroundAGame", [] { return hostile::Padded("", '\n', kBigFileBytes, R"({"playerMoney": 98765})"); },
                kTooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileSave, AFileCutShortAtAnyByteIsRefusedAndTheWholeFileLoads) {
  const std::string file = ProgressFile();
  ASSERT_GT(file.size(), 200u);
  // Only trailing whitespace may go without losing anything.
  const size_t lastMeaningful = file.find_last_not_of(" \n\r\t");
  for (size_t length = 0; length < file.size() && !HasFailure(); ++length) {
    SCOPED_TRACE(::testing::Message() << "cut after " << length << " of " << file.size() << " bytes");
    if (length <= lastMeaningful) {
      ExpectRefused(file.substr(0, length), "not valid JSON");
    } else {
      ExpectLoaded(file.substr(0, length), kProgress);
    }
  }
  ExpectLoaded(file, kProgress);
}

// Files the game did not write but can read: they load by the reader's rules.
TEST_F(HostileSave, OddButReadableFilesLoadByTheReadersRules) {
  struct Case {
    const char* name;
    std::string contents;
    SavedState expected;
  };
  const std::string machines = R"("machines": [{"machineId": "burgerMachine", "maxSpawn": 3},
      {"machineId": "sodaMachine", "maxSpawn": 4}, {"machineId": "friesMachine", "maxSpawn": 5}])";
  const std::string objects = R"("objects": [{"objectId": "Soda", "isActive": true}, {"objectId": "Fries", "isActive": false},
      {"objectId": "BuySoda", "isActive": false}, {"objectId": "BuyFries", "isActive": true}])";
  SavedState emptyWallet = kSceneValues;
  emptyWallet.wallet = 0;
  SavedState highest = kProgress;
  highest.wallet = INT_MAX;
  highest.soda = game::BurgerMaker::kLargestCapacity;
  SavedState emptied = kSceneValues;
  emptied.grill = emptied.soda = emptied.fries = 0;
  const Case cases[] = {
      // Unknown members anywhere are ignored, however deep they go.
      {"unknown members",
       R"({"version": 7, "playerMoney": 98765, "bonus": {"until": 120}, "machines": [
          {"machineId": "burgerMachine", "maxSpawn": 3, "colour": "red"}, {"machineId": "sodaMachine", "maxSpawn": 4},
          {"machineId": "friesMachine", "maxSpawn": 5, "speed": [1, 2]}], "objects": [
          {"objectId": "Soda", "isActive": true, "since": null}, {"objectId": "Fries", "isActive": false},
          {"objectId": "BuySoda", "isActive": false}, {"objectId": "BuyFries", "isActive": true}], "zz": []})",
       kProgress},
      {"unknown member nested deep",
       "{\"playerMoney\": 98765, \"history\": " + hostile::NestedArrays(hostile::kDeepNesting) + ", " + machines + ", " +
           objects + "}",
       kProgress},
      // A wallet below 0 starts at 0 (with a warning): a game never plays on in debt.
      {"lowest wallet", R"({"playerMoney": -2147483648})", emptyWallet},
      {"wallet below zero", R"({"playerMoney": -5})", emptyWallet},
      // A capacity beyond what a machine holds is that most (with a warning).
      {"capacity at the 32-bit end",
       R"({"playerMoney": 2147483647, "machines": [{"machineId": "burgerMachine", "maxSpawn": 3},
          {"machineId": "sodaMachine", "maxSpawn": 2147483647}, {"machineId": "friesMachine", "maxSpawn": 5}], )" + objects + "}",
       highest},
      // The highest wallet and the largest capacity a machine holds, and an empty machine.
      {"highest wallet and capacity",
       R"({"playerMoney": 2147483647, "machines": [{"machineId": "burgerMachine", "maxSpawn": 3},
          {"machineId": "sodaMachine", "maxSpawn": 1000}, {"machineId": "friesMachine", "maxSpawn": 5}], )" + objects + "}",
       highest},
      {"capacities zero",
       R"({"machines": [{"machineId": "burgerMachine", "maxSpawn": 0}, {"machineId": "sodaMachine", "maxSpawn": 0},
          {"machineId": "friesMachine", "maxSpawn": 0}]})",
       emptied},
      // Money held by pay points and piles this scene does not have: warned about and
      // passed over; records without a name or an amount are dropped; the largest amounts load.
      {"pay points and piles elsewhere",
       "{\"playerMoney\": 98765, " + machines + ", " + objects +
           R"(, "payPoints": [{"objectId": "BuyIceCream", "remainingCost": 2147483647}, {"objectId": "BuySoda"},
              {"remainingCost": 5}], "moneyPiles": [{"objectId": "Terrace", "currentMoneyAmount": 0},
              {"currentMoneyAmount": 2147483647}, {"objectId": "Kitchen"}]})",
       kProgress},
      // Whitespace around a real document leaves it that document.
      {"padding", hostile::Padded("\n", ' ', 100'000, ProgressFile()) + "\n\n", kProgress},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectLoaded(c.contents, c.expected);
  }
}

TEST_F(HostileSave, MoneyHeldByThePayPointAndThePileComesBack) {
  const std::string file = ProgressFile(kHeld);
  EXPECT_NE(file.find(R"("payPoints")"), std::string::npos) << file;
  ExpectLoaded(file, kHeld);

  // At the ends of the range: a remainder above the price asks the price, with a warning.
  SavedState most = kSceneValues;
  most.pileCoins = INT_MAX;
  ExpectLoaded(R"({"payPoints": [{"objectId": "BuyFries", "remainingCost": 2147483647}],
                   "moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": 2147483647}]})",
               most);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning,
                      "Pay point 'BuyFries': the saved game leaves 2147483647 to pay, more than its price of 500; "
                      "it asks its price."),
            1);
  SavedState none = kSceneValues;
  none.buyFriesLeft = 0;
  none.buyFriesActive = false;  // paid in full: it hands over its reward and switches off
  none.friesActive = true;
  dir.Put("savegame.json", R"({"payPoints": [{"objectId": "BuyFries", "remainingCost": 0}]})");
  SavedParts game(dir.Path());
  game.Start();
  game.Start();
  EXPECT_EQ(game.State(), none);
}

// Records of pay points and piles that find no taker each get a warning that says why:
// no such point, a point switched off, or a second record for the same point. Names are
// cut and escaped; a file of many such records gives a few lines, not one each.
TEST_F(HostileSave, RecordsThatAreNotRestoredSayWhy) {
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> warnings;
  };
  const std::string friesOff = R"("objects": [{"objectId": "BuyFries", "isActive": false}])";
  const Case cases[] = {
      {"no such point",
       R"({"payPoints": [{"objectId": "BuyIceCream", "remainingCost": 5}]})",
       {"Pay point 'BuyIceCream' of the saved game is not in the scene; what was paid into it is not restored."}},
      {"a point switched off",
       "{" + friesOff + R"(, "payPoints": [{"objectId": "BuyFries", "remainingCost": 5}]})",
       {"Pay point 'BuyFries' of the saved game is switched off in the scene; what was paid into it is not restored."}},
      {"a second record",
       R"({"payPoints": [{"objectId": "BuyFries", "remainingCost": 5}, {"objectId": "BuyFries", "remainingCost": 7}]})",
       {"Pay point 'BuyFries' of the saved game is given more than once; what was paid into it is not "
        "restored."}},
      {"a second pile record",
       R"({"moneyPiles": [{"objectId": "SellMoney", "currentMoneyAmount": 5}, {"objectId": "SellMoney", "currentMoneyAmount": 7}]})",
       {"Money pile 'SellMoney' of the saved game is given more than once; its coins are not restored."}},
      {"records without a name or an amount",
       R"({"payPoints": [{"remainingCost": 5}], "moneyPiles": [{"objectId": "SellMoney"}]})",
       {"The saved game's record payPoints[0] has no \"objectId\"; it is passed over.",
        "The saved game's record moneyPiles[0] has no \"currentMoneyAmount\"; it is passed over."}},
      {"a name holding a NUL and escapes",
       std::string(R"({"payPoints": [{"objectId": "Buy)") + std::string("\\u0000\\u001b[2J") + R"(Soda", "remainingCost": 5}]})",
       {"Pay point 'Buy\\x00\\x1B[2JSoda' of the saved game is not in the scene; what was paid into it is not restored."}},
      {"a long name",
       R"({"payPoints": [{"objectId": ")" + std::string(5000, 'x') + R"(", "remainingCost": 5}]})",
       {"Pay point '" + std::string(76, 'x') + " ... " + std::string(39, 'x') +
        "' of the saved game is not in the scene; what was paid into it is not restored."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch(c.contents);
    EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);
    std::vector<std::string> warnings;
    for (const eng::LogLine& line : log.Lines())
      if (line.level == eng::LogLevel::Warning) warnings.push_back(line.text);
    EXPECT_EQ(warnings, c.warnings);
  }

  std::string many = R"({"payPoints": [)";
  for (int i = 0; i < 10'000; ++i) many += R"({"objectId": "Gone", "remainingCost": 5}, )";
  many += R"({"objectId": "BuyFries", "remainingCost": 120}]})";
  SavedState held = kSceneValues;
  held.buyFriesLeft = 120;
  EXPECT_EQ(Launch(many), held);
  ASSERT_EQ(log.CountLevel(eng::LogLevel::Warning), 6);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning, "9995 more pay point records of the saved game are passed over."), 1);
}

TEST_F(HostileSave, ASaveFileThatIsAFolderIsReportedOnceAndTheGameGoesOn) {
  std::filesystem::create_directory(dir.Path() / "savegame.json");
  log.Clear();
  SavedParts game(dir.Path());
  game.Start();
  EXPECT_EQ(game.State(), kSceneValues);
  game.Saves().WaitUntilWritten();
  // The load and the first save say what is wrong; the saves after it fail the same way quietly.
  ASSERT_EQ(log.CountLevel(eng::LogLevel::Error), 2);
  hostile::ExpectReadableMessage(FirstError(), "savegame.json");
  EXPECT_TRUE(log.Contains("The game could not be saved")) << log.Lines().back().text;
  for (int i = 0; i < 20; ++i) {
    game.Wallet().AddMoney(10);
    game.Saves().WaitUntilWritten();  // each save is written, and fails, on its own
  }
  EXPECT_EQ(game.Wallet().playerMoney, kSceneValues.wallet + 200);
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 2);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "savegame.json"));
  // Once a save has worked, the next failure is told again.
  std::filesystem::remove(dir.Path() / "savegame.json");
  game.Wallet().AddMoney(10);
  game.Saves().WaitUntilWritten();
  EXPECT_EQ(SavedWallet(), kSceneValues.wallet + 210);
  std::filesystem::remove(dir.Path() / "savegame.json");
  std::filesystem::create_directory(dir.Path() / "savegame.json");
  game.Wallet().AddMoney(10);
  game.Saves().WaitUntilWritten();
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 3);
}

// What is at the save's place is not a file, or far too large to read: one error at once,
// nothing read into memory, the scene's values, and the first save writes a real file.
TEST_F(HostileSave, NoFileOrAHugeOneIsRefusedBeforeItIsRead) {
  using Hostile = TempFolder::Hostile;
  const struct {
    Hostile kind;
    const char* reason;
    bool setAside;  // moved to "savegame.json.bad", unread
  } cases[] = {
      {Hostile::Fifo, "not a regular file", false},
      {Hostile::DevZero, "not a regular file", false},
      {Hostile::SparseGiB, "more than a saved game can hold", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    dir.PutHostile("savegame.json", c.kind);
    log.Clear();
    {
      SavedParts game(dir.Path());
      game.Start();
      EXPECT_EQ(game.State(), kSceneValues);
    }
    ASSERT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
    hostile::ExpectReadableMessage(FirstError(), c.reason);
    EXPECT_EQ(SavedWallet(), kSceneValues.wallet);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.Path() / "savegame.json")));
    EXPECT_EQ(std::filesystem::exists(dir.Path() / "savegame.json.bad"), c.setAside);
    if (c.setAside) {
      EXPECT_EQ(std::filesystem::file_size(dir.Path() / "savegame.json.bad"), std::uintmax_t{1} << 30);
    }
    std::filesystem::remove(dir.Path() / "savegame.json.bad");
  }
}

}  // namespace
