/*
 * Checks that a data folder is created on demand without harming what it holds, that an unusable
 * path is reported through Ok and Error, and that the default path is derived from two environment
 * variables. The folder tests work in a real temporary directory. The environment tests change
 * variables of the whole process, so their fixture saves the old values before the test body and
 * restores them afterwards.
 */
#include "engine/storage/DataFolder.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using eng::DataFolder;

TEST(DataFolderTest, CreatesMissingFolderAndKeepsExistingFiles) {
  TempFolder dir;
  // Neither level exists yet, so the parent has to be created too.
  const std::filesystem::path path = dir.Path() / "org" / "app";
  {
    DataFolder folder(path);
    EXPECT_TRUE(folder.Ok()) << folder.Error();
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(folder.Path(), path);
    EXPECT_EQ(folder.File("savegame.json"), path / "savegame.json");
  }
  dir.Put("org/app/savegame.json", "{}");
  DataFolder again(path);
  EXPECT_TRUE(again.Ok()) << again.Error();
  EXPECT_EQ(dir.Contents("org/app/savegame.json"), "{}");
}

TEST(DataFolderTest, UnusableFolderGivesClearError) {
  TempFolder dir;
  dir.Put("file", "keep me");
  struct Case {
    const char* name;
    std::filesystem::path path;
    const char* reason;
  };
  const Case cases[] = {
      {"no path", {}, "no data folder given"},
      {"a file in the way", dir.Path() / "file", "Not a directory"},
      {"a file as parent", dir.Path() / "file" / "app", "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataFolder folder(c.path);
    EXPECT_FALSE(folder.Ok());
    EXPECT_NE(folder.Error().find(c.reason), std::string::npos) << folder.Error();
    EXPECT_NE(folder.Error().find(c.path.string()), std::string::npos) << folder.Error();
  }
  EXPECT_EQ(dir.Contents("file"), "keep me");
}

// Sets or clears environment variables for one test and puts the old values back.
class EnvironmentTest : public ::testing::Test {
protected:
  // Runs even when an assertion ends the test early, so later tests see the original environment.
  ~EnvironmentTest() override {
    Restore("XDG_DATA_HOME", xdg_);
    Restore("HOME", home_);
  }
  // Copies the value, since a later setenv may invalidate the pointer from getenv. An unset
  // variable gives nullopt, which stays distinct from one set to an empty string.
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

private:
  // Read while the fixture is constructed, before the test body changes anything.
  std::optional<std::string> xdg_ = Get("XDG_DATA_HOME");
  std::optional<std::string> home_ = Get("HOME");
};

TEST_F(EnvironmentTest, DefaultPathFollowsTheDesktopRules) {
  struct Case {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::filesystem::path expected;
  };
  // An absolute XDG_DATA_HOME wins; unset, empty or relative, it gives way to HOME plus
  // .local/share. With no absolute HOME either, the result is an empty path.
  const Case cases[] = {
      {"/data/xdg", "/home/ann", "/data/xdg/Studio/Burgers"},
      {std::nullopt, "/home/ann", "/home/ann/.local/share/Studio/Burgers"},
      {"", "/home/ann", "/home/ann/.local/share/Studio/Burgers"},
      {"relative/xdg", "/home/ann", "/home/ann/.local/share/Studio/Burgers"},
      {std::nullopt, std::nullopt, {}},
      {std::nullopt, "relative", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "XDG_DATA_HOME " << c.xdg.value_or("(unset)") << ", HOME "
                                    << c.home.value_or("(unset)"));
    Restore("XDG_DATA_HOME", c.xdg);
    Restore("HOME", c.home);
    EXPECT_EQ(DataFolder::DefaultPath("Studio", "Burgers"), c.expected);
  }
}

}  // namespace
