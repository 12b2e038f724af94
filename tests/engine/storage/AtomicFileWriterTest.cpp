#include "engine/storage/AtomicFileWriter.h"

#include "engine/storage/AtomicFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using eng::AtomicFile;
using eng::AtomicFileWriter;
using Mode = AtomicFileWriter::Mode;

// Holds the writer thread inside its write until the test opens the gate, and notes what
// each write carried: the test knows a write is in flight without guessing at times.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = true;
  std::vector<std::string> written;
};
Gate gate;

std::ptrdiff_t HeldWrite(int fd, const void* data, std::size_t size) {
  {
    std::unique_lock lock(gate.mutex);
    gate.written.emplace_back(static_cast<const char*>(data), size);
    gate.changed.notify_all();
    gate.changed.wait(lock, [] { return gate.open; });
  }
  return ::write(fd, data, size);
}

std::ptrdiff_t DiskFull(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

class AtomicFileWriterTest : public ::testing::Test {
protected:
  void SetUp() override {
    gate.open = true;
    gate.written.clear();
    AtomicFile::SetWriteHookForTesting(&HeldWrite);
  }
  void TearDown() override { AtomicFile::SetWriteHookForTesting(nullptr); }

  void CloseGate() {
    std::lock_guard lock(gate.mutex);
    gate.open = false;
  }
  void OpenGate() {
    {
      std::lock_guard lock(gate.mutex);
      gate.open = true;
    }
    gate.changed.notify_all();
  }
  void WaitForWrites(std::size_t count) {
    std::unique_lock lock(gate.mutex);
    gate.changed.wait(lock, [&] { return gate.written.size() >= count; });
  }
  std::vector<std::string> Written() {
    std::lock_guard lock(gate.mutex);
    return gate.written;
  }
  bool FileExists() const { return std::filesystem::exists(file); }

  TempFolder dir;
  std::filesystem::path file = dir.Path() / "savegame.json";
};

// What both modes do alike.
class EveryMode : public AtomicFileWriterTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(EveryMode, WaitWritesTheNewestVersionOnceAndLeavesNoTemporaryFile) {
  AtomicFileWriter writer(file, GetParam());
  for (const char* version : {"1", "2", "3"}) writer.Submit(version);
  writer.Wait();
  EXPECT_EQ(dir.Contents("savegame.json"), "3");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"savegame.json"});
  const std::vector<std::string> written = Written();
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
  writer.Pump();
  writer.Wait();
  EXPECT_EQ(dir.Contents("savegame.json"), "final") << "the older version is never written after it";
  EXPECT_EQ(Written().back(), "final");
}

TEST_P(EveryMode, TheDestructorWritesWhatStillWaits) {
  {
    AtomicFileWriter writer(file, GetParam());
    writer.Submit("before");
    writer.Wait();
    writer.Submit("last");
  }
  EXPECT_EQ(dir.Contents("savegame.json"), "last");
}

TEST_P(EveryMode, AFailedWriteKeepsTheOldFileAndIsReportedOnce) {
  AtomicFileWriter writer(file, GetParam());
  writer.Submit("whole");
  writer.Wait();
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

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode, ::testing::Values(Mode::kThread, Mode::kPump),
                         [](const auto& info) { return info.param == Mode::kThread ? "Thread" : "Pump"; });

TEST_F(AtomicFileWriterTest, OnItsThreadVersionsHandedOverDuringAWriteMakeOneWriteOfTheNewest) {
  AtomicFileWriter writer(file, Mode::kThread);
  CloseGate();
  writer.Submit("first");
  WaitForWrites(1);  // the thread is inside the write of "first"
  for (const char* version : {"second", "third", "fourth"}) writer.Submit(version);
  EXPECT_FALSE(FileExists()) << "the caller never waits for the write in flight";
  OpenGate();
  writer.Wait();
  EXPECT_EQ(Written(), (std::vector<std::string>{"first", "fourth"}));
  EXPECT_EQ(dir.Contents("savegame.json"), "fourth");
}

TEST_F(AtomicFileWriterTest, ByPumpTheVersionsOfAFrameMakeOneWrite) {
  AtomicFileWriter writer(file, Mode::kPump);
  writer.Submit("first");
  writer.Submit("second");
  EXPECT_FALSE(FileExists()) << "written at the next pump, not at once";
  writer.Pump();
  EXPECT_EQ(Written(), std::vector<std::string>{"second"});
  EXPECT_EQ(dir.Contents("savegame.json"), "second");
  writer.Pump();
  EXPECT_EQ(writer.Writes(), 1u);
}

}  // namespace
