#pragma once
// Test help for code that writes files on a writer thread: while a HeldWrites lives, every
// AtomicFile write notes what it carries, and a write on another thread than the test's
// then waits inside the write until Open(), so a test knows that a write is in flight, and
// what it holds, without guessing at times. Writes on the test's own thread go through (a
// test of code that wrongly writes in the frame fails instead of hanging).
#include "engine/storage/AtomicFile.h"

#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HeldWrites {
public:
  HeldWrites() {
    std::lock_guard lock(State().mutex);
    State().open = false;
    State().written.clear();
    State().test = std::this_thread::get_id();
    eng::AtomicFile::SetWriteHookForTesting(&Write);
  }
  // Lets every write through, and waits for none.
  ~HeldWrites() {
    Open();
    eng::AtomicFile::SetWriteHookForTesting(nullptr);
  }
  HeldWrites(const HeldWrites&) = delete;
  HeldWrites& operator=(const HeldWrites&) = delete;

  // From now on writes go through without waiting, and the one held goes on.
  void Open() {
    {
      std::lock_guard lock(State().mutex);
      State().open = true;
    }
    State().changed.notify_all();
  }
  // Returns once `count` writes have begun.
  void WaitForWrites(std::size_t count) {
    std::unique_lock lock(State().mutex);
    State().changed.wait(lock, [&] { return State().written.size() >= count; });
  }
  // What each write begun so far carried, in order.
  std::vector<std::string> Written() {
    std::lock_guard lock(State().mutex);
    return State().written;
  }

private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    std::vector<std::string> written;
    std::thread::id test;
  };
  static Shared& State() {
    static Shared shared;
    return shared;
  }
  static std::ptrdiff_t Write(int fd, const void* data, std::size_t size) {
    {
      std::unique_lock lock(State().mutex);
      State().written.emplace_back(static_cast<const char*>(data), size);
      State().changed.notify_all();
      if (std::this_thread::get_id() != State().test) State().changed.wait(lock, [] { return State().open; });
    }
    return ::write(fd, data, size);
  }
};
