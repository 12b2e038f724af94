/*
 * Writes, reads and sets aside real files in a temporary folder, and checks both what the files
 * hold and which names are left beside them. Failures and flushes are observed through hooks that
 * take the place of the write and sync calls. The hooks are plain functions, so they share their
 * state with the tests through variables at file level, which a test has to set before it installs
 * the hook. Hooks are global to AtomicFile and must be removed again after use.
 */
#include "engine/storage/AtomicFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using eng::AtomicFile;
using Names = std::vector<std::string>;

// Lets the first `writeBudget` bytes through to the file, then fails as a full disk does.
std::size_t writeBudget = 0;
// Behaves like write(2), short writes included. With a budget of 10 and 100 bytes to write, the
// first call stores 10 and returns 10; the call for the other 90 then fails. That covers a failure
// after part of the data is already in the file.
std::ptrdiff_t WriteUntilDiskFull(int fd, const void* data, std::size_t size) {
  const std::size_t n = std::min(size, writeBudget);
  if (n == 0) {
    // The error text AtomicFile reports is made from errno, so it must be set as a real full disk
    // would set it.
    errno = ENOSPC;
    return -1;
  }
  writeBudget -= n;
  return ::write(fd, data, n);
}

class AtomicFileTest : public ::testing::Test {
protected:
  // Runs even when an ASSERT leaves the test early, so no hook stays behind for the next test.
  void TearDown() override {
    AtomicFile::SetWriteHookForTesting(nullptr);
    AtomicFile::SetSyncHookForTesting(nullptr);
  }

  // Must be declared before the path below, whose initialiser uses it; members are initialised in
  // order of declaration.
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
  // The length is given because the text contains a zero byte, which would otherwise end it after
  // the first letter. The other bytes would show any conversion of line ends or characters.
  std::string binary("a\0b\xff\r\n", 6);
  std::string large;
  for (int i = 0; i < 300000; ++i) large.push_back(static_cast<char>('a' + i % 26));
  for (const bool flush : {false, true}) {
    for (const std::string& contents : {std::string(), kSave, binary, large}) {
      SCOPED_TRACE(testing::Message() << "flush " << flush << ", " << contents.size() << " bytes");
      std::string error;
      ASSERT_TRUE(AtomicFile::Write(file, contents, flush, &error)) << error;
      EXPECT_EQ(dir.Contents("savegame.json"), contents);
      // Starts as true, so the check below passes only if Read clears it for a file that exists.
      bool missing = true;
      EXPECT_EQ(AtomicFile::Read(file, &error, &missing), contents);
      EXPECT_FALSE(missing);
      // The file is alone in the folder, so the temporary one is gone after every write.
      EXPECT_EQ(dir.Names(), Names{"savegame.json"});
    }
  }
}

TEST_F(AtomicFileTest, ReplacesALongerOldFileWhole) {
  // Longer than the new contents: writing over it in place would leave 4995 old bytes behind the 5
  // new ones.
  dir.Put("savegame.json", std::string(5000, 'x'));
  ASSERT_TRUE(AtomicFile::Write(file, "short", false));
  EXPECT_EQ(dir.Contents("savegame.json"), "short");
}

TEST_F(AtomicFileTest, TemporaryFileLeftByACrashIsReplaced) {
  dir.Put("savegame.json", "old");
  // Longer than the save as well, so a leftover that was reused without being emptied would show
  // up as a tail of # in the result.
  dir.Put("savegame.json.tmp", std::string(5000, '#'));
  ASSERT_TRUE(AtomicFile::Write(file, kSave, false));
  EXPECT_EQ(dir.Contents("savegame.json"), kSave);
  EXPECT_EQ(dir.Names(), Names{"savegame.json"});
}

// The disk fills up after a number of bytes of the new file: the old file stays as it was
// and nothing else is left in the folder.
TEST_F(AtomicFileTest, FailurePartWayKeepsOldFileAndLeavesNoTemporary) {
  for (const bool flush : {false, true}) {
    // Nothing written, one byte, half, and all but the last byte: even a file that lacks a single
    // byte must not take the old one's place.
    for (const std::size_t failAfter : {std::size_t{0}, std::size_t{1}, kSave.size() / 2, kSave.size() - 1}) {
      SCOPED_TRACE(testing::Message() << "flush " << flush << ", fail after " << failAfter << " bytes");
      dir.Put("savegame.json", "old save");
      // Set anew in each pass, because the hook uses the budget up.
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
  // Ten bytes reach the temporary file before the failure, and it has to be removed although there
  // is no old file to fall back on.
  EXPECT_FALSE(AtomicFile::Write(file, kSave, true));
  EXPECT_EQ(dir.Names(), Names{});
}

TEST_F(AtomicFileTest, FailureToRenameLeavesNoTemporary) {
  std::filesystem::create_directory(file);  // a folder where the file should go
  std::string error;
  // The data is written in full here and only the last step fails, as a file cannot be renamed
  // over a folder. The temporary file must be cleaned up on this path too.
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
  // Filled beforehand to show that Read empties it: a file that is not there is told through the
  // flag and is no error.
  std::string error = "stale";
  bool missing = false;
  EXPECT_EQ(AtomicFile::Read(file, &error, &missing), std::nullopt);
  EXPECT_TRUE(missing);
  EXPECT_EQ(error, "");

  std::filesystem::create_directory(file);  // exists, but is no file to read
  // The flag still holds true from the read before, so Read has to reset it, or a folder would
  // pass for a missing file.
  EXPECT_EQ(AtomicFile::Read(file, &error, &missing), std::nullopt);
  EXPECT_FALSE(missing);
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, ReadRefusesWhatIsNoFileOrTooLargeBeforeReadingIt) {
  using Hostile = TempFolder::Hostile;
  using Problem = AtomicFile::ReadProblem;
  // One thing put in the save's place, the size limit it is read with, and the problem and the
  // piece of error text expected.
  struct Case {
    const char* name;
    // Called only when its case runs, after the thing made by the case before has been removed,
    // since they all use the same name.
    std::function<void()> make;
    std::uintmax_t limit;
    Problem problem;
    const char* reason;
  };
  const Case cases[] = {
      {"a pipe", [&] { dir.PutHostile("savegame.json", Hostile::Fifo); }, 1024, Problem::NotAFile, "not a regular file"},
      {"a link to /dev/zero", [&] { dir.PutHostile("savegame.json", Hostile::DevZero); }, 1024, Problem::NotAFile,
       "not a regular file"},
      {"a folder", [&] { std::filesystem::create_directory(file); }, 1024, Problem::NotAFile, "Is a directory"},
      {"a sparse GiB", [&] { dir.PutHostile("savegame.json", Hostile::SparseGiB); }, 1024, Problem::TooLarge,
       "1073741824 bytes"},
      // The bound is exclusive: a file of exactly the limit is refused, one byte less is read.
      {"exactly a GiB", [&] { dir.PutHostile("savegame.json", Hostile::SparseGiB); }, AtomicFile::kLargestFile,
       Problem::TooLarge, "less than 1073741824"},
      {"exactly the limit", [&] { dir.Put("savegame.json", std::string(1024, 'x')); }, 1024, Problem::TooLarge,
       "less than 1024"},
      {"one byte under the limit", [&] { dir.Put("savegame.json", std::string(1023, 'x')); }, 1024, Problem::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all because a case may leave a folder; a link is removed itself, without touching
    // what it points to.
    std::filesystem::remove_all(file);
    c.make();
    const AtomicFile::ReadResult result = AtomicFile::ReadLimited(file, c.limit);
    EXPECT_EQ(result.problem, c.problem);
    // Contents are there exactly when no problem is reported, so a caller may test either one.
    EXPECT_EQ(result.contents.has_value(), c.problem == Problem::None);
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    if (c.problem != Problem::None) {
      EXPECT_NE(result.error.find(file.string()), std::string::npos) << result.error;
    }
  }
}

// /proc files claim a size of 0 and hold more: the limit holds while reading too.
TEST_F(AtomicFileTest, ReadStopsAtTheLimitWhateverSizeTheFileClaims) {
  const AtomicFile::ReadResult result = AtomicFile::ReadLimited("/proc/self/maps", 16);
  ASSERT_EQ(result.problem, AtomicFile::ReadProblem::TooLarge) << result.error;
  // Reading ends as soon as the limit is reached, so the size told is the 16 bytes seen and not
  // the file's real length.
  EXPECT_EQ(result.size, 16u);
}

TEST_F(AtomicFileTest, DamagedFilesAreKeptUnderNumberedNamesAndTheLastIsReplacedOnceAllAreTaken) {
  // The folder's names after each pass, in sorted order, where a digit comes before a letter and
  // .2.bad thus before .bad. The last two rows are equal: five names are the most that are kept.
  const Names expected[] = {
      {"savegame.json.bad"},
      {"savegame.json.2.bad", "savegame.json.bad"},
      {"savegame.json.2.bad", "savegame.json.3.bad", "savegame.json.bad"},
      {"savegame.json.2.bad", "savegame.json.3.bad", "savegame.json.4.bad", "savegame.json.bad"},
      {"savegame.json.2.bad", "savegame.json.3.bad", "savegame.json.4.bad", "savegame.json.5.bad", "savegame.json.bad"},
      {"savegame.json.2.bad", "savegame.json.3.bad", "savegame.json.4.bad", "savegame.json.5.bad", "savegame.json.bad"},
  };
  for (int i = 0; i < 6; ++i) {
    const std::string contents = "damaged " + std::to_string(i + 1);
    std::string error;
    // Takes turns between the two ways of keeping a damaged file, from contents in memory and by
    // moving the file itself, to show that they share one row of names.
    if (i % 2 == 0) {
      const auto kept = AtomicFile::KeepDamagedCopy(file, contents, &error);
      ASSERT_TRUE(kept) << error;
      EXPECT_EQ(dir.Contents(kept->filename()), contents);
    } else {
      dir.Put("savegame.json", contents);
      const auto kept = AtomicFile::MoveDamagedAside(file, &error);
      ASSERT_TRUE(kept) << error;
      EXPECT_EQ(dir.Contents(kept->filename()), contents);
    }
    EXPECT_EQ(dir.Names(), expected[i]);
  }
  // The earliest copies are never overwritten; only the fifth name is used again, so the sixth
  // file has replaced the fifth there.
  EXPECT_EQ(dir.Contents("savegame.json.bad"), "damaged 1");
  EXPECT_EQ(dir.Contents("savegame.json.4.bad"), "damaged 4");
  EXPECT_EQ(dir.Contents("savegame.json.5.bad"), "damaged 6");
}

// What each flush to storage found: whether it flushed a folder, and what the file held.
struct Flush {
  bool folder;
  std::string file;
  bool operator==(const Flush& o) const { return folder == o.folder && file == o.file; }
};
std::vector<Flush> flushes;
std::filesystem::path flushedFile;
// Notes the state at the moment of each flush and then does the real fsync. The target is read by
// its path and not through fd, so the contents tell whether the rename has already happened.
int NoteFlush(int fd) {
  struct stat info {};
  ::fstat(fd, &info);
  std::ifstream in(flushedFile, std::ios::binary);
  flushes.push_back({S_ISDIR(info.st_mode), std::string(std::istreambuf_iterator<char>(in), {})});
  return ::fsync(fd);
}

// A power cut at any moment leaves the old file or the new one: the new file's data is on
// the device before the rename, and the rename is made durable by flushing the folder.
TEST_F(AtomicFileTest, AFlushPutsTheFileOnStorageBeforeTheRenameAndTheFolderAfterIt) {
  dir.Put("savegame.json", "old");
  flushes.clear();
  flushedFile = file;
  AtomicFile::SetSyncHookForTesting(&NoteFlush);
  ASSERT_TRUE(AtomicFile::Write(file, kSave, true));
  ASSERT_TRUE(AtomicFile::Write(file, "unflushed", false));
  AtomicFile::SetSyncHookForTesting(nullptr);
  // The first flush is of a file while the path still holds the old save, the second of the folder
  // when it holds the new one. There are exactly two, so the write without flush added none.
  EXPECT_EQ(flushes, (std::vector<Flush>{{false, "old"}, {true, kSave}}));
}

// A save that is a link is written where the link points, and the link stays: the file it
// names keeps the game. A link to what is no file is replaced like anything else there.
TEST_F(AtomicFileTest, ALinkedFileIsWrittenWhereTheLinkPoints) {
  std::filesystem::create_directory(dir.Path() / "synced");
  const struct {
    const char* name;
    std::filesystem::path link;  // what savegame.json points to
    std::filesystem::path written;  // where the new contents go
  } cases[] = {
      {"relative", "synced/game.json", dir.Path() / "synced/game.json"},
      {"absolute", dir.Path() / "synced/game.json", dir.Path() / "synced/game.json"},
      {"through a second link", "hop.json", dir.Path() / "synced/game.json"},
      {"to a file not there yet", "synced/new.json", dir.Path() / "synced/new.json"},
      {"to a folder", "synced", file},
  };
  // A relative target is resolved from the folder the link is in, so this leads to the game file
  // whatever the working directory is. One case goes through it as a second hop.
  std::filesystem::create_symlink("synced/game.json", dir.Path() / "hop.json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the link itself and not the file it names.
    std::filesystem::remove(file);
    dir.Put("synced/game.json", "old");
    std::filesystem::create_symlink(c.link, file);
    std::string error;
    ASSERT_TRUE(AtomicFile::Write(file, kSave, true, &error)) << error;
    EXPECT_EQ(dir.Contents(std::filesystem::relative(c.written, dir.Path())), kSave);
    // Still a link in every case but the last, where the link to a folder has been replaced by an
    // ordinary file.
    EXPECT_EQ(std::filesystem::is_symlink(file), c.written != file);
    if (c.written != dir.Path() / "synced/game.json") EXPECT_EQ(dir.Contents("synced/game.json"), "old");
    // The temporary file belongs beside the file finally written, not beside the link, so that is
    // where a leftover is looked for.
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPath(c.written)));
    std::filesystem::remove(dir.Path() / "synced/new.json");
  }
}

// A link planted where the temporary file goes is never followed: what it names is left
// alone, and the save is written all the same.
TEST_F(AtomicFileTest, ALinkInTheTemporaryFilesPlaceIsNeverFollowed) {
  dir.Put("elsewhere", "not the game's");
  std::filesystem::create_symlink(dir.Path() / "elsewhere", AtomicFile::TemporaryPath(file));
  std::string error;
  ASSERT_TRUE(AtomicFile::Write(file, kSave, false, &error)) << error;
  EXPECT_EQ(dir.Contents("elsewhere"), "not the game's");
  EXPECT_EQ(dir.Contents("savegame.json"), kSave);
  // Had the planted link been written through and then renamed, the save itself would now be a
  // link to the other file.
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(dir.Names(), (Names{"elsewhere", "savegame.json"}));
}

}  // namespace
