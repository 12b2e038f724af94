// Damaged and hostile level files, through the real scene loader with every game component
// known to it. A file that is not a level stops the load with one short error that names
// the file (and the object and field where it can); nothing crashes, hangs or takes long.
#include "engine/core/Log.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "engine/scenefile/SceneLoader.h"
#include "game/GameComponents.h"
#include "game/money/MoneyManager.h"
#include "HostileText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using hostile::kBigFileBytes;
using hostile::kDeepNesting;

// Reads the level once per test program and hands out the same string from then on. The cut-short
// test walks it byte by byte, so a new read for each use would cost a great deal. The text is
// shared by many tests, so it is handed out const; Edited changes a copy.
const std::string& ValidLevel() {
  static const std::string text = hostile::ReadSourceFile("tests/robustness/data/saved_parts.json");
  return text;
}

// The valid level with its first `from` replaced by `to`.
std::string Edited(const std::string& from, const std::string& to) {
  // Works on a copy, since ValidLevel returns the text that other tests share.
  std::string text = ValidLevel();
  // Only the first match counts. "position": [0, 0, 0] may stand in several objects, and the
  // PositionOfTwo case expects the error to name 'Grill', so the order of objects in the level
  // matters to the cases.
  const size_t at = text.find(from);
  // A text that is not found fails the test at once, so a level that was changed later cannot turn
  // a case into a load of the unedited level without anyone noticing. It is an EXPECT because
  // ASSERT needs a function that returns nothing; the if below then leaves the text as it was.
  EXPECT_NE(at, std::string::npos) << "'" << from << "' is not in the level";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A level of just `objects` (the inside of its "objects" array).
std::string LevelOf(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

// The load of `text` failed with one error about `fragment`. The half-built scene is dropped.
void ExpectRefused(const std::string& text, const std::string& fragment) {
  // Called before each load, so that every case also works when it is run alone through a test
  // filter. The cut-short tests come through here once per cut, so registering the same components
  // again has to be harmless.
  game::RegisterGameComponents();
  std::string error;
  {
    // The scene lives in its own block, so the destructor runs on a scene whose load stopped part
    // of the way, and the error is read only after that. A crash while dropping such a scene shows
    // up here.
    eng::Scene scene;
    EXPECT_FALSE(eng::SceneLoader::LoadText(scene, text, "level.json", error));
  }
  // rfind with position 0 looks for a match at the very start only, so this asks whether the error
  // begins with the name given to LoadText, without searching the rest of the message.
  EXPECT_EQ(error.rfind("level.json: ", 0), 0u) << error.substr(0, 300);
  hostile::ExpectReadableMessage(error, fragment);
}

// One damaged level and the error it must give. The pointers are not owned; they point to string
// literals, which last as long as the program.
struct Refused {
  // Becomes the last part of the test's name, so it has to be unique in the list and made of
  // letters, digits or underscores, as GoogleTest demands.
  const char* name;
  // A function rather than a string: the text is built when its own test runs. The 50 MB levels
  // are so not all in memory together, and a failed search in Edited is counted against the test
  // that asked for it.
  std::function<std::string()> contents;
  const char* fragment;  // a part of the error
};

// GoogleTest finds this by its name and argument type and prints the case's name with it; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const Refused& r, std::ostream* out) { *out << r.name; }

class RefusedLevel : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedLevel, StopsTheLoadWithOneShortError) { ExpectRefused(GetParam().contents(), GetParam().fragment); }

// 0xC3 opens a two-byte UTF-8 character, but 0x28 is an ordinary "(" and cannot continue it.
const std::string kNotUtf8 = "\xC3\x28";

// The numbers sit just past a limit. 18446744073709551616 is 2^64, one more than an unsigned
// 64-bit integer holds, so the parser makes it a floating-point number and the error says "got a
// number"; one less still is an integer and is "out of range". 1e400 is too large even for a
// double and fails in the parser, while -1e39 fits a double but no float, so the loader refuses
// it. The fine navmesh is 26 wide: 26 / 0.0065 = 4000 cells a side, 16,000,000 in all against
// 1,048,576 allowed.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedLevel,
    ::testing::Values(
        // Not JSON.
        Refused{"Empty", [] { return std::string(); }, "not valid JSON"},
        Refused{"Text", [] { return std::string("objects: Grill, Soda"); }, "not valid JSON"},
        Refused{"ZeroBytes", [] { return std::string(512, '\0'); }, "not valid JSON"},
        Refused{"TrailingComma", [] { return Edited(R"(["Bought things"])", R"(["Bought things",])"); }, "not valid JSON"},
        Refused{"NameNotUtf8", [] { return Edited(R"("name": "BuySoda")", "\"name\": \"Buy" + kNotUtf8 + "\""); },
                "not valid JSON"},
        Refused{"NaN", [] { return Edited(R"("spawnInterval": 12)", R"("spawnInterval": NaN)"); }, "not valid JSON"},
        Refused{"Infinity", [] { return Edited(R"("position": [0, 0, 0])", R"("position": [Infinity, 0, 0])"); },
                "not valid JSON"},
        Refused{"OverflowsADouble", [] { return Edited(R"("position": [0, 0, 0])", R"("position": [1e400, 0, 0])"); },
                "not valid JSON"},
        // Wrong types, at every level.
        Refused{"DocumentArray", [] { return "[" + ValidLevel() + "]"; }, "must be a JSON object"},
        Refused{"ObjectsNotAList", [] { return std::string(R"({"objects": {"name": "Grill"}})"); }, "'objects' must be an array"},
        Refused{"ObjectAString", [] { return LevelOf(R"("Grill")"); }, "an object must be a JSON object"},
        Refused{"NameANumber", [] { return LevelOf(R"({"name": 7})"); }, "name must be a string"},
        Refused{"ActiveAsOne", [] { return Edited(R"("active": false)", R"("active": 0)"); }, "active: expected true or false"},
        Refused{"PositionOfTwo", [] { return Edited(R"("position": [0, 0, 0])", R"("position": [0, 0])"); },
                "object 'Grill': position: expected an array of 3 numbers"},
        Refused{"WalletText", [] { return Edited(R"("playerMoney": 250)", R"("playerMoney": "250")"); },
                "object 'Wallet': component MoneyManager, field 'playerMoney': expected an integer, got a string"},
        Refused{"ListAsText", [] { return Edited(R"("objectsToSave": [)", R"("objectsToSave": "Soda", "x": [)"); },
                "field 'objectsToSave': expected an array"},
        Refused{"ReferenceANumber", [] { return Edited(R"("burgerMachine": "Grill")", R"("burgerMachine": 5)"); },
                "field 'burgerMachine': expected a path string"},
        Refused{"ReferenceToNothing", [] { return Edited(R"("burgerMachine": "Grill")", R"("burgerMachine": "Grills")"); },
                "no object at path 'Grills'"},
        Refused{"ReferenceToTheWrongKind", [] { return Edited(R"("burgerMachine": "Grill")", R"("burgerMachine": "Wallet")"); },
                "object 'Wallet' has no component BurgerMaker"},
        Refused{"ComponentsNotAList", [] { return LevelOf(R"({"name": "A", "components": {"type": "Text"}})"); },
                "components must be an array"},
        Refused{"ComponentTypeANumber", [] { return LevelOf(R"({"name": "A", "components": [{"type": 3}]})"); },
                "every component needs a \"type\""},
        // Numbers beyond their fields.
        Refused{"IntegerAbove32Bits", [] { return Edited(R"("spawnInterval": 12)", R"("spawnInterval": 2147483648)"); },
                "field 'spawnInterval': integer out of range"},
        Refused{"IntegerBelow32Bits", [] { return Edited(R"("spawnInterval": 12)", R"("spawnInterval": -2147483649)"); },
                "field 'spawnInterval': integer out of range"},
        // A wallet below 0 and capacities beyond what a machine holds.
        Refused{"WalletBelowZero", [] { return Edited(R"("playerMoney": 250)", R"("playerMoney": -1000)"); },
                "field 'playerMoney': -1000 is out of range (0 to 2147483647)"},
        Refused{"WalletLowest", [] { return Edited(R"("playerMoney": 250)", R"("playerMoney": -2147483648)"); },
                "field 'playerMoney': -2147483648 is out of range"},
        Refused{"CapacityBeyondAMachine", [] { return Edited(R"("maxBurgers": 2)", R"("maxBurgers": 2147483647)"); },
                "field 'maxBurgers': 2147483647 is out of range (0 to 1000)"},
        Refused{"IntegerAbove64Bits", [] { return Edited(R"("maxBurgers": 2)", R"("maxBurgers": 18446744073709551616)"); },
                "field 'maxBurgers': expected an integer, got a number"},
        Refused{"FloatBeyondFloats", [] { return Edited(R"("position": [0, 0, 0])", R"("position": [0, -1e39, 0])"); },
                "position: element 1: number out of range"},
        Refused{"IntegerAsFraction", [] { return Edited(R"("spawnInterval": 12)", R"("spawnInterval": 12.5)"); },
                "field 'spawnInterval': expected an integer, got a number"},
        // Counts no level can mean, refused before a pool fills itself.
        Refused{"PoolOfTwoBillion",
                [] { return LevelOf(R"({"name": "Pool", "components": [{"type": "MoneyPool", "initialPoolSize": 2000000000}]})"); },
                "object 'Pool': component MoneyPool, field 'initialPoolSize': 2000000000 is out of range (0 to 10000)"},
        Refused{"NegativePool",
                [] { return LevelOf(R"({"name": "Pool", "components": [{"type": "NPCPool", "initialPoolSize": -1}]})"); },
                "field 'initialPoolSize': -1 is out of range"},
        Refused{"CoinsPerBurstBeyond64Bits",
                [] { return LevelOf(R"({"name": "Buy", "components": [{"type": "MachineBuy", "numberOfMoneyPrefabs": 18446744073709551615}]})"); },
                "field 'numberOfMoneyPrefabs': 18446744073709551615 is out of range"},
        // Required references left empty.
        Refused{"MachineWithoutItsStack", [] { return Edited(R"("tableInventory": "Grill stack",)", ""); },
                "object 'Grill': component BurgerMaker: required field 'tableInventory' is not set"},
        Refused{"SaveManagerWithAnEmptyRegistry",
                [] { return Edited(R"("objectStateManagers": ["Bought things"])", R"("objectStateManagers": [null])"); },
                "object 'Saves': component SaveManager: required field 'objectStateManagers' is not set"},
        // Navigation meshes that cannot be built, or would take all memory.
        Refused{"NavCellSizeZero", [] { return std::string(R"({"objects": [], "navmesh": {"cellSize": 0}})"); },
                "navmesh: cellSize (0)"},
        Refused{"NavFloorHuge",
                [] { return std::string(R"({"objects": [], "navmesh": {"floorMin": [-1e30, 0, -1e30], "floorMax": [1e30, 0, 1e30]}})"); },
                "a navmesh may have"},
        // A grid of 4,000 x 4,000 cells would take seconds and hundreds of megabytes.
        Refused{"NavCellsTooFine",
                [] { return std::string(R"({"objects": [], "navmesh": {"floorMin": [20, 1.5, -12], "floorMax": [46, 1.5, 14], "cellSize": 0.0065}})"); },
                "the floor is 4000 x 4000 cells at cellSize 0.0065, more than the 1048576 a navmesh may have"},
        Refused{"NavFloorUpsideDown",
                [] { return std::string(R"({"objects": [], "navmesh": {"floorMin": [5, 0, 5], "floorMax": [-5, 0, -5]}})"); },
                "must lie below floorMax"},
        // Keys the loader does not know, and keys given twice.
        Refused{"UnknownObjectKey", [] { return Edited(R"("name": "BuySoda")", R"("name": "BuySoda", "colour": "red")"); },
                "object 'BuySoda': unknown key 'colour'"},
        Refused{"UnknownField", [] { return Edited(R"("playerMoney": 250)", R"("playerMoney": 250, "playerMony": 5)"); },
                "component MoneyManager: unknown field 'playerMony'"},
        Refused{"UnknownComponent", [] { return Edited(R"("type": "MoneyManager")", R"("type": "MonyManager")"); },
                "unknown component type 'MonyManager'"},
        Refused{"UnknownTopKey", [] { return Edited(R"("templates")", R"("version": 2, "templates")"); }, "unknown key 'version'"},
        Refused{"DuplicateField", [] { return Edited(R"("playerMoney": 250)", R"("playerMoney": 250, "playerMoney": 9)"); },
                "'playerMoney' appears twice"},
        Refused{"DuplicateName", [] { return Edited(R"("name": "BuySoda")", R"("name": "BuySoda", "name": "BuyCola")"); },
                "'name' appears twice"},
        Refused{"DuplicateObject", [] { return Edited(R"({ "name": "BuyFries")", R"({ "name": "BuySoda")"); },
                "object 'BuySoda': another object has the same path"},
        // Deep nesting: of objects, of values, never closed, and copies within copies.
        Refused{"ChildrenTooDeep",
                [] {
                  // Built from the inside out: each pass wraps the tree so far in one more parent,
                  // so the brackets always match. After 200 passes the leaf lies under 200
                  // parents, and the text is sound JSON that only the limit on object depth can
                  // refuse.
                  std::string tree = R"({"name": "leaf"})";
                  for (int i = 0; i < 200; ++i) tree = R"({"name": "n", "children": [)" + tree + "]}";
                  return LevelOf(tree);
                },
                "objects nested too deeply"},
        Refused{"ValueNestedDeep", [] { return Edited(R"("playerMoney": 250)", "\"playerMoney\": " + hostile::NestedArrays(kDeepNesting)); },
                "field 'playerMoney': expected an integer, got an array"},
        Refused{"KeyNestedDeep", [] { return Edited(R"("name": "BuySoda")", R"("name": "BuySoda", "x": )" + hostile::NestedObjects(kDeepNesting)); },
                "unknown key 'x'"},
        Refused{"NestingNeverCloses", [] { return R"({"objects": )" + std::string(kDeepNesting, '['); }, "not valid JSON"},
        Refused{"TemplateCopiesItselfTwice",
                [] {
                  // Every copy of Loop brings two more copies of Loop, so the depth has no end and
                  // each level down doubles the number: 2, 4, 8. The expected error is the one
                  // about depth, so the loader has to reach that limit before the one on the
                  // number of objects.
                  return std::string(R"({"templates": [{"name": "Loop", "children": [
                      {"name": "A", "copyOf": "Loop"}, {"name": "B", "copyOf": "Loop"}]}],
                      "objects": [{"name": "Start", "copyOf": "Loop"}]})");
                },
                "objects nested too deeply"},
        Refused{"CopiesOfCopies",
                [] {
                  // Each template holds ten copies of the one before: a billion objects in the end.
                  std::string text = R"({"templates": [{"name": "T0"})";
                  // Nine rounds of ten copies make 10^9 objects from T0 at the bottom, out of a
                  // text with only 90 copy records in it. The nesting stays shallow, so the limit
                  // on depth does not help here and the count of objects has to stop the load
                  // while it is copying.
                  for (int t = 1; t <= 9; ++t) {
                    text += R"(, {"name": "T)" + std::to_string(t) + R"(", "children": [)";
                    // Names c0 to c9 keep the ten siblings apart, as two objects with the same
                    // path are refused with a different error. The comma goes before each copy but
                    // the first, since a trailing comma is not valid JSON.
                    for (int c = 0; c < 10; ++c)
                      text += std::string(c ? ", " : "") + R"({"name": "c)" + std::to_string(c) + R"(", "copyOf": "T)" +
                              std::to_string(t - 1) + R"("})";
                    text += "]}";
                  }
                  // Only "All" is a real object of the level; the templates alone are never
                  // counted as a billion, it takes this copy of T9 to unfold them.
                  return text + R"(], "objects": [{"name": "All", "copyOf": "T9"}]})";
                },
                "the level makes more than 100000 objects"},
        // 50 MB files.
        Refused{"BigUnclosedString", [] { return hostile::Padded(R"({"objects": [{"name": ")", 'x', kBigFileBytes, ""); },
                "not valid JSON"},
        Refused{"BigNumber", [] { return Edited(R"("playerMoney": 250)", hostile::Padded(R"("playerMoney": )", '9', kBigFileBytes, "")); },
                "not valid JSON"},
        Refused{"BigUnknownKey", [] { return Edited(R"("name": "BuySoda")", hostile::Padded(R"("name": "BuySoda", ")", 'k', kBigFileBytes, R"(": 1)")); },
                "unknown key"},
        Refused{"BigName",
                [] { return Edited(R"("name": "BuySoda")", hostile::Padded(R"("name": "BuySoda)", 'a', kBigFileBytes, R"(", "x": 1)")); },
                "unknown key 'x'"},
        Refused{"BigListOfObjects",
                [] {
                  std::string objects;
                  // The loop stops at the first record that reaches the size, so it overshoots by
                  // less than one short record; the extra 100 bytes cover that and the string
                  // never has to move while it grows.
                  objects.reserve(kBigFileBytes + 100);
                  // The number in each name keeps the paths different; with equal names the load
                  // would end at the second object with the "same path" error. A record takes
                  // about 20 bytes, so 50 MB hold over two million of them, far above the 100000
                  // allowed.
                  for (int i = 0; objects.size() < kBigFileBytes; ++i) objects += R"({"name": "o)" + std::to_string(i) + R"("},)";
                  // The last record closes the list without a trailing comma. Its unknown key
                  // would give another error, so the expected message also shows that the load
                  // stopped at the limit and did not get this far.
                  return LevelOf(objects + R"({"name": "last", "colour": 1})");
                },
                "the level makes more than 100000 objects"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileLevel, ALevelCutShortAtAnyByteIsRefused) {
  const std::string& level = ValidLevel();
  // Index of the closing brace. Whitespace after it can be cut off without harm, so those lengths
  // are left out of the loop.
  const size_t lastMeaningful = level.find_last_not_of(" \n\r\t");
  // A length equal to lastMeaningful drops just the closing brace, which makes it the longest cut
  // that must fail; one byte more would be the whole level. The loop ends at the first failure, so
  // one fault does not print thousands of messages.
  for (size_t length = 0; length <= lastMeaningful && !::testing::Test::HasFailure(); ++length) {
    // Adds the length of the cut to any failure inside ExpectRefused, which could not otherwise be
    // told from the failures of other cuts.
    SCOPED_TRACE(::testing::Message() << "cut after " << length << " of " << level.size() << " bytes");
    ExpectRefused(level.substr(0, length), "not valid JSON");
  }
}

// The game's own level, cut short at every 61st byte and near its end (every byte would
// take long: the level is large).
TEST(HostileLevel, TheRestaurantCutShortIsRefused) {
  const std::filesystem::path path = std::filesystem::path(RESTAURANT_SOURCE_DIR) / "scenes" / "restaurant.json";
  // The test is skipped, not failed, where the scene is not present; GTEST_SKIP also leaves the
  // test body, so the read below is not reached.
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  const std::string level = hostile::ReadSourceFile("scenes/restaurant.json");
  const size_t lastMeaningful = level.find_last_not_of(" \n\r\t");
  // Steps of 61 until fewer than 200 bytes are left, then of 1. With lastMeaningful at 1000 the
  // cuts are 0, 61 and so on to 793, where 207 are left, then 854, where 146 are left, and from
  // there each byte up to 1000. A jump starts with at least 200 bytes to go, so it cannot leap
  // over the end, and the unsigned subtraction cannot wrap because the loop condition has just
  // held.
  for (size_t length = 0; length <= lastMeaningful && !::testing::Test::HasFailure();
       length += (lastMeaningful - length < 200 ? 1 : 61)) {
    SCOPED_TRACE(::testing::Message() << "cut after " << length << " of " << level.size() << " bytes");
    ExpectRefused(level.substr(0, length), "not valid JSON");
  }
}

// What is at the level's place is not a file, or far too large to be a level: the load
// stops at once with the reason, without reading it.
TEST(HostileLevel, NoFileOrAHugeOneIsRefusedBeforeItIsRead) {
  using Hostile = TempFolder::Hostile;
  TempFolder dir;
  const std::filesystem::path path = dir.Path() / "level.json";
  // Each entry makes its own thing at the same path, so they are functions run one at a time and
  // not set up together. They hold dir and path by reference, which both outlive the loop. The
  // first makes nothing, which is the case of a missing file.
  const struct {
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {[] {}, "cannot read the scene file: there is no such file"},
      {[&] { dir.PutHostile("level.json", Hostile::Fifo); }, "cannot read the scene file: cannot read"},
      {[&] { dir.PutHostile("level.json", Hostile::DevZero); }, "not a regular file"},
      {[&] { dir.PutHostile("level.json", Hostile::SparseGiB); }, "1073741824 bytes or more, more than a level can hold"},
      {[&] { std::filesystem::create_directory(path); }, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Clears away what the case before left there. remove_all is needed because the last case
    // makes a folder, and it is content when there is nothing to remove.
    std::filesystem::remove_all(path);
    c.make();
    eng::Scene scene;
    std::string error;
    EXPECT_FALSE(eng::SceneLoader::LoadFile(scene, path, error));
    hostile::ExpectReadableMessage(error, c.reason);
    // LoadFile begins its error with the whole path it was given, where the LoadText tests see the
    // plain name they pass in.
    EXPECT_EQ(error.rfind(path.string(), 0), 0u) << error;
  }
}

TEST(HostileLevel, WalkersWithoutANavMeshAreWarnedAbout) {
  game::RegisterGameComponents();
  const std::filesystem::path path = std::filesystem::path(RESTAURANT_SOURCE_DIR) / "scenes" / "restaurant.json";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  // The ordered kind of json keeps the keys in the order of the file, where the plain kind would
  // sort them, so the text dumped below is still laid out like the real level.
  nlohmann::ordered_json level = nlohmann::ordered_json::parse(hostile::ReadSourceFile("scenes/restaurant.json"));
  // The pass with the navmesh has to come first: erase changes the one shared document and nothing
  // puts the navmesh back.
  for (const bool withNavMesh : {true, false}) {
    SCOPED_TRACE(withNavMesh ? "with its navmesh" : "without");
    if (!withNavMesh) level.erase("navmesh");
    // A new capture for each pass, made before the load, so that the warnings of one pass are not
    // counted in the other.
    eng::LogCapture log;
    eng::Scene scene;
    std::string error;
    ASSERT_TRUE(eng::SceneLoader::LoadText(scene, level.dump(), "restaurant.json", error)) << error.substr(0, 300);
    EXPECT_EQ(scene.Nav().IsBuilt(), withNavMesh);
    // Three walkers share a single warning that names one and counts the rest: 'HiredCleaner' and
    // 2 more. With the navmesh there may be no warning of any sort, not just none about walkers.
    EXPECT_EQ(log.CountLevel(eng::LogLevel::Warning), withNavMesh ? 0 : 1);
    // The customers and the hires who walk: the runner and the cleaner.
    EXPECT_EQ(log.Contains("restaurant.json: the level has no \"navmesh\", so what walks with a NavAgent "
                           "('HiredCleaner' and 2 more) stands still"),
              !withNavMesh);
  }
}

// Names in messages are cut and escaped: nothing in a file ends, breaks or recolours the line.
TEST(HostileLevel, NamesInMessagesAreCutAndEscaped) {
  game::RegisterGameComponents();
  // Each control byte must come out as a backslash, an x and two hex digits: 0 as \x00, escape as
  // \x1B, a line feed as \x0A. The first name is given with its length of 6, because a string made
  // from the pointer alone would end at the zero byte after "Gr".
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {std::string("Gr\0ill", 6), "Gr\\x00ill"},
      {"\x1B[2J\x1B[31mGrill", "\\x1B[2J\\x1B[31mGrill"},
      {"Grill\nFAKE: all fine", "Grill\\x0AFAKE: all fine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // dump writes the control bytes as JSON escapes, so the text parses and the error comes from
    // the unknown key. This kind of json sorts its keys, which puts "colour" before "name" in the
    // text; the loader still has to name the object in its error.
    const std::string text = LevelOf(nlohmann::json{{"name", c.name}, {"colour", "red"}}.dump());
    eng::Scene scene;
    std::string error;
    EXPECT_FALSE(eng::SceneLoader::LoadText(scene, text, "level.json", error));
    // Compares the whole message, so a raw byte left anywhere in it, or anything added to it,
    // fails the test.
    EXPECT_EQ(error, "level.json: object '" + c.shown + "': unknown key 'colour'");
  }
  eng::Scene scene;
  std::string error;
  EXPECT_FALSE(eng::SceneLoader::LoadText(scene, LevelOf(nlohmann::json{{"name", std::string(5000, 'x')}, {"colour", 1}}.dump()),
                                          "level.json", error));
  // The name alone has 5000 characters, so an error below 200 can only come from cutting it.
  EXPECT_LT(error.size(), 200u) << error;
}

// Levels that are unusual but whole load as written.
TEST(HostileLevel, OddButValidLevelsLoad) {
  game::RegisterGameComponents();
  struct Case {
    const char* name;
    std::string text;
    int wallet;
  };
  // The first two go right up to a limit: 2147483647 is the largest wallet the loader takes, and
  // 3.4e38 lies just below the largest float, about 3.403e38. A wallet of 250 is the level's own
  // value and shows that an edit elsewhere left it alone. Whitespace before a document is legal
  // JSON, so 50 MB of it must not get the level refused.
  const Case cases[] = {
      {"extreme numbers",
       Edited(R"("playerMoney": 250, "moneyText": "Hud/Money")", R"("playerMoney": 2147483647, "moneyText": "Hud/Money")"),
       INT_MAX},
      {"far away and mirrored", Edited(R"("position": [0, 0, 0])", R"("position": [-3.4e38, -0.0, 3.4e38], "scale": [-1, -1, -1])"),
       250},
      {"big padding", hostile::Padded("", ' ', kBigFileBytes, ValidLevel()), 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Scene scene;
    std::string error;
    // ASSERT, since the line below needs the loaded objects.
    ASSERT_TRUE(eng::SceneLoader::LoadText(scene, c.text, "level.json", error)) << error.substr(0, 300);
    // Neither pointer is checked, so the level in the data folder has to keep an object "Wallet"
    // with a MoneyManager on it.
    EXPECT_EQ(scene.FindPath("Wallet")->GetComponent<game::MoneyManager>()->playerMoney, c.wallet);
  }
}

}  // namespace
