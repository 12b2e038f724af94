/*
 * Checks which submitted versions a background file writer puts on disk, in how many writes, and
 * what is left after a failure, for its thread mode and its pump mode. The tests compare two
 * views: the real temporary folder, read back with plain streams, and the payloads a process-wide
 * hook notes as each write begins. Tests shared by both modes open that hook first so that writes
 * run freely, while the thread test keeps it closed to freeze a write midway. Writers are locals
 * of the test bodies, so they finish before the fixture removes the hook and the folder.
 */
#include "engine/storage/AtomicFileWriter.h"

#include "engine/storage/AtomicFile.h"

#include "HeldWrites.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using eng::AtomicFile;
using eng::AtomicFileWriter;
using Mode = AtomicFileWriter::Mode;

// Fails the way write() does on a full disk, -1 with errno set; the error text checked later comes
// from that errno.
std::ptrdiff_t DiskFull(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

class AtomicFileWriterTest : public ::testing::Test {
protected:
  bool FileExists() const { return std::filesystem::exists(file); }

  // Its destructor resets the hook to null, which also removes DiskFull after the test that
  // installs it.
  HeldWrites held;  // notes every write; each test opens it or holds a write in flight
  TempFolder dir;
  // Built from dir, so it must stay declared below it.
  std::filesystem::path file = dir.Path() / "savegame.json";
};

// What both modes do alike.
class EveryMode : public AtomicFileWriterTest, public ::testing::WithParamInterface<Mode> {
protected:
  // A write on the writer's own thread would otherwise stay held in the hook, and Wait could not
  // finish.
  void SetUp() override { held.Open(); }
};

TEST_P(EveryMode, WaitWritesTheNewestVersionOnceAndLeavesNoTemporaryFile) {
  AtomicFileWriter writer(file, GetParam());
  for (const char* version : {"1", "2", "3"}) writer.Submit(version);
  writer.Wait();
  EXPECT_EQ(dir.Contents("savegame.json"), "3");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"savegame.json"});
  // The thread may pick up "1" or "2" before "3" arrives, so only the last payload is fixed, not
  // the number of writes.
  const std::vector<std::string> written = held.Written();
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back(), "3");
  EXPECT_EQ(writer.Writes(), written.size());
  writer.Wait();
  EXPECT_EQ(writer.Writes(), written.size()) << "nothing new to write";
}

TEST_P(EveryMode, WriteNowReplacesTheWaitingVersionAndIsInTheFileOnReturn) {
  AtomicFileWriter writer(file, GetParam());
  writer.Submit("waiting");
  EXPECT_TRUE(writer.WriteNow("final"));
  EXPECT_EQ(dir.Contents("savegame.json"), "final");
  // Gives a leftover "waiting" its chance to be written, which would show up as the last payload.
  writer.Pump();
  writer.Wait();
  EXPECT_EQ(dir.Contents("savegame.json"), "final") << "the older version is never written after it";
  EXPECT_EQ(held.Written().back(), "final");
}

TEST_P(EveryMode, TheDestructorWritesWhatStillWaits) {
  {
    AtomicFileWriter writer(file, GetParam());
    writer.Submit("before");
    writer.Wait();
    // In pump mode nothing pumps after this, so only the destructor can write it.
    writer.Submit("last");
  }
  EXPECT_EQ(dir.Contents("savegame.json"), "last");
}

TEST_P(EveryMode, AFailedWriteKeepsTheOldFileAndIsReportedOnce) {
  AtomicFileWriter writer(file, GetParam());
  writer.Submit("whole");
  writer.Wait();
  // Set only after Wait, so "whole" is stored normally and no write is running while the hook
  // changes.
  AtomicFile::SetWriteHookForTesting(&DiskFull);
  writer.Submit("lost");
  writer.Wait();
  EXPECT_EQ(dir.Contents("savegame.json"), "whole");
  const std::optional<std::string> error = writer.TakeError();
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("savegame.json"), std::string::npos) << *error;
  EXPECT_NE(error->find(std::strerror(ENOSPC)), std::string::npos) << *error;
  EXPECT_FALSE(writer.TakeError());
  EXPECT_FALSE(writer.WriteNow("still lost"));
  EXPECT_TRUE(writer.TakeError());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"savegame.json"});
}

TEST_P(EveryMode, AWriteWaitsForTheIntervalAfterTheLastButWaitWriteNowAndTheEndDoNot) {
  {
    AtomicFileWriter writer(file, GetParam(), std::chrono::hours(1));
    writer.Submit("first");  // no write before it: at once
    writer.Pump();
    if (GetParam() == Mode::kPump) {
      EXPECT_EQ(held.Written(), std::vector<std::string>{"first"}) << "the first pump writes at once";
    }
    writer.Wait();
    writer.Submit("second");
    writer.Submit("third");
    writer.Pump();
    EXPECT_EQ(dir.Contents("savegame.json"), "first") << "an hour has not passed";
    writer.Wait();
    EXPECT_EQ(dir.Contents("savegame.json"), "third");
    writer.Submit("fourth");
    EXPECT_TRUE(writer.WriteNow("fifth"));
    EXPECT_EQ(dir.Contents("savegame.json"), "fifth");
    writer.Submit("sixth");
  }
  EXPECT_EQ(dir.Contents("savegame.json"), "sixth");
  // Six submitted or direct versions make four writes: "third" replaces "second", and "fifth"
  // replaces "fourth".
  EXPECT_EQ(held.Written(), (std::vector<std::string>{"first", "third", "fifth", "sixth"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode, ::testing::Values(Mode::kThread, Mode::kPump),
                         [](const auto& info) { return info.param == Mode::kThread ? "Thread" : "Pump"; });

TEST_F(AtomicFileWriterTest, OnItsThreadVersionsHandedOverDuringAWriteMakeOneWriteOfTheNewest) {
  AtomicFileWriter writer(file, Mode::kThread);
  writer.Submit("first");
  // Without this the thread might not have taken "first" yet, and a later version could replace
  // it.
  held.WaitForWrites(1);  // the thread is inside the write of "first"
  for (const char* version : {"second", "third", "fourth"}) writer.Submit(version);
  EXPECT_FALSE(FileExists()) << "the caller never waits for the write in flight";
  held.Open();
  writer.Wait();
  EXPECT_EQ(held.Written(), (std::vector<std::string>{"first", "fourth"}));
  EXPECT_EQ(dir.Contents("savegame.json"), "fourth");
}

// The hook stays closed here: pumped writes run on the test's own thread, which it lets through.
TEST_F(AtomicFileWriterTest, ByPumpTheVersionsOfAFrameMakeOneWrite) {
  AtomicFileWriter writer(file, Mode::kPump);
  writer.Submit("first");
  writer.Submit("second");
  EXPECT_FALSE(FileExists()) << "written at the next pump, not at once";
  writer.Pump();
  EXPECT_EQ(held.Written(), std::vector<std::string>{"second"});
  EXPECT_EQ(dir.Contents("savegame.json"), "second");
  writer.Pump();
  EXPECT_EQ(writer.Writes(), 1u);
}

}  // namespace
