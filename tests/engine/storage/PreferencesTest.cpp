/*
 * Runs an integer settings store against files in a temporary folder and checks values, file
 * contents and log lines together. Constructing a Preferences loads preferences.json, the setters
 * and DeleteKey change memory alone, and Flush writes the result out. A restart is played by
 * building another Preferences on the same folder, so what it returns must have come from disk.
 * Where the file is damaged or unreadable, the tests also check that its bytes are not lost.
 */
#include "engine/storage/Preferences.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

using eng::DataFolder;
using eng::LogCapture;
using eng::LogLevel;
using eng::Preferences;

class PreferencesTest : public ::testing::Test {
protected:
  TempFolder dir;
  // Must stay below dir: members are built in declaration order, and this initializer calls
  // dir.Path().
  DataFolder folder{dir.Path()};
  LogCapture log;
};

TEST_F(PreferencesTest, FirstStartHasNoValuesAndWritesNothing) {
  Preferences prefs(folder);
  EXPECT_FALSE(prefs.HasKey("SoundEnabled"));
  EXPECT_EQ(prefs.GetInt("SoundEnabled", 1), 1);
  EXPECT_EQ(prefs.FilePath(), dir.Path() / "preferences.json");
  EXPECT_TRUE(log.Lines().empty());
  // Neither loading nor reading a fallback may create the file; the folder stays empty until a
  // Flush.
  EXPECT_TRUE(dir.Names().empty());
}

TEST_F(PreferencesTest, FlushedValuesSurviveARestart) {
  {
    Preferences prefs(folder);
    prefs.SetInt("SoundEnabled", 1);
    prefs.SetInt("SoundEnabled", 0);
    prefs.SetInt("Lowest", INT_MIN);
    prefs.SetInt("Highest", INT_MAX);
    prefs.SetInt("Gone", 5);
    prefs.DeleteKey("Gone");
    // Deleting a key that was never set is no error: the Flush below still succeeds and nothing is
    // logged.
    prefs.DeleteKey("NeverSet");
    EXPECT_FALSE(prefs.HasKey("Gone"));
    EXPECT_TRUE(prefs.Flush());
  }
  Preferences again(folder);
  EXPECT_TRUE(again.HasKey("SoundEnabled"));
  // The fallback is the opposite of the stored value, so a lost key would give 1 and a stored 0
  // cannot be mistaken for a missing one.
  EXPECT_EQ(again.GetInt("SoundEnabled", 1), 0);
  EXPECT_EQ(again.GetInt("Lowest", 0), INT_MIN);
  EXPECT_EQ(again.GetInt("Highest", 0), INT_MAX);
  EXPECT_FALSE(again.HasKey("Gone"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"preferences.json"});
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferencesTest, ChangesAfterTheLastFlushAreNotStored) {
  {
    Preferences prefs(folder);
    prefs.SetInt("SoundEnabled", 0);
    prefs.SetInt("Other", 3);
  }
  // The destructor does not flush, so a fresh load finds no key.
  EXPECT_FALSE(Preferences(folder).HasKey("SoundEnabled"));
  {
    Preferences prefs(folder);
    prefs.SetInt("SoundEnabled", 0);
    ASSERT_TRUE(prefs.Flush());
    prefs.SetInt("SoundEnabled", 1);
    prefs.DeleteKey("SoundEnabled");
  }
  // The file still holds the flushed 0. Had the later 1 or the deletion reached it, this would
  // return 1, by value or by fallback.
  EXPECT_EQ(Preferences(folder).GetInt("SoundEnabled", 1), 0);
}

// A damaged file: one warning naming the file and the fault, defaults for what is lost,
// the good entries kept, and the damaged file kept aside.
TEST_F(PreferencesTest, DamagedFileWarnsOnceAndKeepsGoodEntries) {
  // The reason is a part of the expected warning, not all of it, and kept lists the entries that
  // must survive the load. No row holds a usable SoundEnabled, which the shared checks in the loop
  // rely on.
  struct Case {
    const char* name;
    std::string contents;
    std::string reason;
    std::map<std::string, int> kept;
  };
  // The range rows pair a value one past the limit with the limit itself: 2147483648 is refused
  // while 2147483647 beside it is kept, and likewise at the negative end.
  const Case cases[] = {
      {"empty", "", "is empty", {}},
      {"not JSON", "SoundEnabled=1", "is not valid JSON (at byte 1)", {}},
      {"cut short", R"({"Music": 1, "SoundEnabled": )", "is not valid JSON", {}},
      {"array", "[1, 0]", "holds an array, not an object", {}},
      {"bare number", "1", "holds a number, not an object", {}},
      {"string value", R"({"SoundEnabled": "1", "Music": 0})", "'SoundEnabled' (a string, not an integer)",
       {{"Music", 0}}},
      {"float value", R"({"SoundEnabled": 1.0, "Music": 1})", "'SoundEnabled' (1.0, not an integer)",
       {{"Music", 1}}},
      {"above 32 bits", R"({"SoundEnabled": 2147483648, "Music": 2147483647})",
       "'SoundEnabled' (2147483648, outside the 32-bit range)", {{"Music", INT_MAX}}},
      {"below 32 bits", R"({"SoundEnabled": -2147483649, "Music": -2147483648})",
       "'SoundEnabled' (-2147483649, outside the 32-bit range)", {{"Music", INT_MIN}}},
      {"beyond 64 bits", R"({"SoundEnabled": 99999999999999999999})", "not an integer", {}},
      {"beyond any number", R"({"SoundEnabled": 1e999})", "is not valid JSON", {}},
      {"several bad", R"({"A": true, "B": null, "C": {"x": 1}, "D": [1], "Music": 7})",
       "ignored 'A' (a boolean, not an integer), 'B' (null, not an integer), "
       "'C' (an object, not an integer), 'D' (an array, not an integer)",
       {{"Music", 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Put("preferences.json", c.contents);
    // Cleared before the load, so that the count of one below covers this row alone.
    log.Clear();
    Preferences prefs(folder);

    ASSERT_EQ(log.Lines().size(), 1u);
    const eng::LogLine& line = log.Lines()[0];
    EXPECT_EQ(line.level, LogLevel::Warning);
    EXPECT_NE(line.text.find((dir.Path() / "preferences.json").string()), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(c.reason), std::string::npos) << line.text;

    EXPECT_FALSE(prefs.HasKey("SoundEnabled"));
    EXPECT_EQ(prefs.GetInt("SoundEnabled", 1), 1);
    // No row stores -99, so a dropped entry cannot pass as kept.
    for (const auto& [key, value] : c.kept) EXPECT_EQ(prefs.GetInt(key, -99), value) << key;
    // The copy is made during construction, with no Flush, and holds the original bytes.
    EXPECT_EQ(dir.Contents("preferences.json.bad"), c.contents);
    EXPECT_EQ(dir.Contents("preferences.json"), c.contents);  // untouched until the next Flush
    std::filesystem::remove(dir.Path() / "preferences.json.bad");  // else the next one is kept as ".2.bad"
  }
}

TEST_F(PreferencesTest, FlushRepairsADamagedFile) {
  dir.Put("preferences.json", R"({"SoundEnabled": "on", "Music": 0})");
  {
    Preferences prefs(folder);
    prefs.SetInt("SoundEnabled", 1);
    ASSERT_TRUE(prefs.Flush());
  }
  // Drops the warning from the first load; the repaired file must then load without one.
  log.Clear();
  Preferences again(folder);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(again.GetInt("SoundEnabled", 0), 1);
  EXPECT_EQ(again.GetInt("Music", 1), 0);
}

TEST_F(PreferencesTest, UnusableFileWarnsAndKeepsValuesInMemory) {
  std::filesystem::create_directory(dir.Path() / "preferences.json");  // a folder in its place
  Preferences prefs(folder);
  ASSERT_EQ(log.CountLevel(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains("cannot read")) << log.Lines()[0].text;
  EXPECT_EQ(prefs.GetInt("SoundEnabled", 1), 1);

  prefs.SetInt("SoundEnabled", 0);
  EXPECT_FALSE(prefs.Flush());
  ASSERT_EQ(log.CountLevel(LogLevel::Warning), 2);
  EXPECT_NE(log.Lines()[1].text.find("Preferences not saved"), std::string::npos) << log.Lines()[1].text;
  // A failed Flush does not roll back memory: the 0 set above is still returned, not the fallback.
  EXPECT_EQ(prefs.GetInt("SoundEnabled", 1), 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"preferences.json"});
}

// Stands in for the write call and fails as it does, with -1 and the cause in errno.
std::ptrdiff_t DiskFull(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

// A damaged settings file that cannot be kept aside (a full disk) is never written over:
// the values live in memory for this run.
TEST_F(PreferencesTest, ADamagedFileThatCannotBeKeptAsideIsNeverWrittenOver) {
  const std::string damaged = R"({"SoundEnabled": )";
  dir.Put("preferences.json", damaged);
  // The hook covers the constructor alone, because that is where the damaged file is copied aside.
  // It is removed before Flush, so the false result there comes from Preferences declining to
  // write and not from a failing disk.
  eng::AtomicFile::SetWriteHookForTesting(&DiskFull);
  Preferences prefs(folder);
  eng::AtomicFile::SetWriteHookForTesting(nullptr);
  prefs.SetInt("SoundEnabled", 0);
  EXPECT_FALSE(prefs.Flush());
  EXPECT_EQ(prefs.GetInt("SoundEnabled", 1), 0);
  EXPECT_EQ(dir.Contents("preferences.json"), damaged);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"preferences.json"});
  EXPECT_TRUE(log.Contains("kept as it is")) << log.Lines().back().text;
}

// Nor is a file this account may not read (another account's).
TEST_F(PreferencesTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000 (the save manager's test plays as another account)";
  const std::string theirs = R"({"SoundEnabled": 0})";
  dir.Put("preferences.json", theirs);
  std::filesystem::permissions(dir.Path() / "preferences.json", std::filesystem::perms::none);
  Preferences prefs(folder);
  prefs.SetInt("SoundEnabled", 1);
  // Replacing a file by rename needs rights on the folder, not on the file, so the mode alone
  // would not stop a write here; Preferences has to refuse it.
  EXPECT_FALSE(prefs.Flush());
  // Rights come back first, since the contents could not be read for the comparison otherwise.
  std::filesystem::permissions(dir.Path() / "preferences.json", std::filesystem::perms::owner_all);
  EXPECT_EQ(dir.Contents("preferences.json"), theirs);
  EXPECT_TRUE(log.Contains("Permission denied"));
}

}  // namespace
