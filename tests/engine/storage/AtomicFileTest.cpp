#include "engine/storage/AtomicFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

using eng::AtomicFile;
using Names = std::vector<std::string>;

// Lets the first `writeBudget` bytes through to the file, then fails as a full disk does.
std::size_t writeBudget = 0;
std::ptrdiff_t WriteUntilDiskFull(int fd, const void* data, std::size_t size) {
  const std::size_t n = std::min(size, writeBudget);
  if (n == 0) {
    errno = ENOSPC;
    return -1;
  }
  writeBudget -= n;
  return ::write(fd, data, n);
}

class AtomicFileTest : public ::testing::Test {
protected:
  void TearDown() override { AtomicFile::SetWriteHookForTesting(nullptr); }

  TempFolder dir;
  std::filesystem::path file = dir.Path() / "savegame.json";
};

const std::string kSave = R"({
  "playerMoney": 1250.0,
  "machines": [ { "machineId": "burgerMachine", "maxSpawn": 12 } ],
  "objects": [ { "objectId": "SodaMachine", "isActive": true } ]
}
)";

TEST_F(AtomicFileTest, WrittenBytesReadBackExactly) {
  std::string binary("a\0b\xff\r\n", 6);
  std::string large;
  for (int i = 0; i < 300000; ++i) large.push_back(static_cast<char>('a' + i % 26));
  for (const bool flush : {false, true}) {
    for (const std::string& contents : {std::string(), kSave, binary, large}) {
      SCOPED_TRACE(testing::Message() << "flush " << flush << ", " << contents.size() << " bytes");
      std::string error;
      ASSERT_TRUE(AtomicFile::Write(file, contents, flush, &error)) << error;
      EXPECT_EQ(dir.Contents("savegame.json"), contents);
      bool missing = true;
      EXPECT_EQ(AtomicFile::Read(file, &error, &missing), contents);
      EXPECT_FALSE(missing);
      EXPECT_EQ(dir.Names(), Names{"savegame.json"});
    }
  }
}

TEST_F(AtomicFileTest, ReplacesALongerOldFileWhole) {
  dir.Put("savegame.json", std::string(5000, 'x'));
  ASSERT_TRUE(AtomicFile::Write(file, "short", false));
  EXPECT_EQ(dir.Contents("savegame.json"), "short");
}

TEST_F(AtomicFileTest, TemporaryFileLeftByACrashIsReplaced) {
  dir.Put("savegame.json", "old");
  dir.Put("savegame.json.tmp", std::string(5000, '#'));
  ASSERT_TRUE(AtomicFile::Write(file, kSave, false));
  EXPECT_EQ(dir.Contents("savegame.json"), kSave);
  EXPECT_EQ(dir.Names(), Names{"savegame.json"});
}

// The disk fills up after a number of bytes of the new file: the old file stays as it was
// and nothing else is left in the folder.
TEST_F(AtomicFileTest, FailurePartWayKeepsOldFileAndLeavesNoTemporary) {
  for (const bool flush : {false, true}) {
    for (const std::size_t failAfter : {std::size_t{0}, std::size_t{1}, kSave.size() / 2, kSave.size() - 1}) {
      SCOPED_TRACE(testing::Message() << "flush " << flush << ", fail after " << failAfter << " bytes");
      dir.Put("savegame.json", "old save");
      writeBudget = failAfter;
      AtomicFile::SetWriteHookForTesting(WriteUntilDiskFull);
      std::string error;
      EXPECT_FALSE(AtomicFile::Write(file, kSave, flush, &error));
      AtomicFile::SetWriteHookForTesting(nullptr);
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
      EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
      EXPECT_EQ(dir.Contents("savegame.json"), "old save");
      EXPECT_EQ(dir.Names(), Names{"savegame.json"});
    }
  }
}

TEST_F(AtomicFileTest, FailedFirstWriteCreatesNothing) {
  writeBudget = 10;
  AtomicFile::SetWriteHookForTesting(WriteUntilDiskFull);
  EXPECT_FALSE(AtomicFile::Write(file, kSave, true));
  EXPECT_EQ(dir.Names(), Names{});
}

TEST_F(AtomicFileTest, FailureToRenameLeavesNoTemporary) {
  std::filesystem::create_directory(file);  // a folder where the file should go
  std::string error;
  EXPECT_FALSE(AtomicFile::Write(file, kSave, false, &error));
  EXPECT_NE(error.find("renaming"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_EQ(dir.Names(), Names{"savegame.json"});
}

TEST_F(AtomicFileTest, WriteIntoMissingFolderFailsWithReason) {
  std::string error;
  EXPECT_FALSE(AtomicFile::Write(dir.Path() / "gone" / "savegame.json", kSave, false, &error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_EQ(dir.Names(), Names{});
}

TEST_F(AtomicFileTest, ReadTellsMissingFromUnreadable) {
  std::string error = "stale";
  bool missing = false;
  EXPECT_EQ(AtomicFile::Read(file, &error, &missing), std::nullopt);
  EXPECT_TRUE(missing);
  EXPECT_EQ(error, "");

  std::filesystem::create_directory(file);  // exists, but is no file to read
  EXPECT_EQ(AtomicFile::Read(file, &error, &missing), std::nullopt);
  EXPECT_FALSE(missing);
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, CopyReplacesTarget) {
  dir.Put("savegame.json", kSave);
  dir.Put("savegame.json.bad", "older damaged save");
  std::string error;
  ASSERT_TRUE(AtomicFile::Copy(file, dir.Path() / "savegame.json.bad", &error)) << error;
  EXPECT_EQ(dir.Contents("savegame.json.bad"), kSave);
  EXPECT_EQ(dir.Contents("savegame.json"), kSave);
  EXPECT_EQ(dir.Names(), (Names{"savegame.json", "savegame.json.bad"}));
}

TEST_F(AtomicFileTest, CopyOfMissingFileKeepsTarget) {
  dir.Put("savegame.json.bad", "older damaged save");
  std::string error;
  EXPECT_FALSE(AtomicFile::Copy(file, dir.Path() / "savegame.json.bad", &error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  EXPECT_EQ(dir.Contents("savegame.json.bad"), "older damaged save");
}

}  // namespace
