#include "engine/storage/AtomicFileWriter.h"

#include "engine/storage/AtomicFile.h"

#include "HeldWrites.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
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

// Fails the first `failures` writes as a full disk does, then lets them through; a test can
// wait for a number of writes to have been tried, on any thread.
class FailingWrites {
public:
  explicit FailingWrites(int failures) {
    std::lock_guard lock(State().mutex);
    State().failures = failures;
    State().calls = 0;
    AtomicFile::SetWriteHookForTesting(&Write);
  }
  ~FailingWrites() { AtomicFile::SetWriteHookForTesting(nullptr); }
  void WaitForCalls(int n) {
    std::unique_lock lock(State().mutex);
    State().called.wait(lock, [&] { return State().calls >= n; });
  }
  int Calls() {
    std::lock_guard lock(State().mutex);
    return State().calls;
  }

private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable called;
    int failures = 0, calls = 0;
  };
  static Shared& State() {
    static Shared shared;
    return shared;
  }
  static std::ptrdiff_t Write(int fd, const void* data, std::size_t size) {
    std::lock_guard lock(State().mutex);
    ++State().calls;
    State().called.notify_all();
    if (State().calls <= State().failures) return DiskFull(fd, data, size);
    return ::write(fd, data, size);
  }
};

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

int flushCount = 0;
int CountFlush(int fd) {
  ++flushCount;
  return ::fsync(fd);
}

// Every version is written to survive a power cut, not only the last one at quitting: the
// writer, not the frame, waits for the device.
TEST_P(EveryMode, EveryWriteIsFlushedToStorage) {
  AtomicFileWriter writer(file, GetParam());
  flushCount = 0;
  AtomicFile::SetSyncHookForTesting(&CountFlush);
  writer.Submit("ordinary save");
  writer.Wait();
  AtomicFile::SetSyncHookForTesting(nullptr);
  EXPECT_EQ(dir.Contents("savegame.json"), "ordinary save");
  EXPECT_EQ(flushCount, 2) << "the file before the rename, the folder after it";
}

// A failed write is tried again with no newer version to write: by the pump once the
// pause has passed, by the thread by itself.
TEST_P(EveryMode, AFailedWriteIsTriedAgainByItself) {
  std::optional<AtomicFileWriter> writer(std::in_place, file, GetParam(), std::chrono::milliseconds(0),
                                         std::chrono::milliseconds(0));
  FailingWrites failing(3);
  writer->Submit("kept");
  for (int i = 0; i < 4; ++i) writer->Pump();  // the thread needs none
  failing.WaitForCalls(4);  // three failed, the fourth goes through
  writer.reset();
  EXPECT_EQ(dir.Contents("savegame.json"), "kept");
  EXPECT_EQ(failing.Calls(), 4);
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

// The pause before a failed write is tried again: the first, twice as long each time the
// write fails again, up to the longest; a write that gets through ends it. (By pump, where
// nothing is written between two calls, the pauses can be read without a clock.)
TEST_F(AtomicFileWriterTest, ThePauseBeforeATryAgainGrowsWhileWritesFail) {
  held.Open();
  AtomicFileWriter writer(file, Mode::kPump);
  EXPECT_EQ(writer.RetryPause().count(), 0);
  AtomicFile::SetWriteHookForTesting(&DiskFull);
  std::vector<long long> pauses;
  for (int i = 0; i < 7; ++i) {
    writer.Submit("version " + std::to_string(i));
    writer.Wait();
    pauses.push_back(writer.RetryPause().count());
  }
  EXPECT_EQ(pauses, (std::vector<long long>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
  writer.Pump();
  EXPECT_FALSE(FileExists()) << "the pause has not passed";
  AtomicFile::SetWriteHookForTesting(nullptr);
  writer.Wait();  // what waits is written at once, a version that failed too
  EXPECT_EQ(dir.Contents("savegame.json"), "version 6");
  EXPECT_EQ(writer.RetryPause().count(), 0);
}

}  // namespace
