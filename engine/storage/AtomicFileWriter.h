#pragma once
// Keeps one file up to date with the newest contents handed to it, without making the
// caller wait for the disk. Every write is an AtomicFile::Write flushed to storage (a
// temporary file forced to the device, renamed over the old one, the folder forced after
// it), so the file always holds one whole version, even after a power cut.
//
// A write that fails is tried again once a pause has passed, unless a newer version comes
// first: kFirstRetry after the first failure, twice as long after each further one, at most
// kLongestRetry; a write that gets through ends the pause.
//
// Hand-overs coalesce: at most one write is in flight, and a version handed over while
// one is being written replaces the version still waiting, if any: of the versions that
// pile up during a write only the newest is written. The writer also lets `interval` pass
// between the end of one write and the start of the next (a payment changes the game every
// frame; a phone's flash gets a few writes a second), so a crash loses at most that
// interval and a write; WriteNow, Wait and the end do not wait for it.
//
// On the desktop the writes are done by a thread of the writer's own, which touches
// nothing but the file and the text handed to it; it starts with the writer and is joined
// when the writer is destroyed (after writing what still waits). The browser build has no
// threads: there what waits is written when the owner calls Pump (once a frame) and the
// interval has passed, so the versions handed over until then make one write.
//
// A library preloaded into the game may set a listener with eng_atomic_file_listen (the
// game exports that one function for it and sets none itself); the listener is then
// called, on the caller's thread, with every version handed over (the kill test keeps its
// journal of the saves the game asked for with it).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace eng {

using HandOverListener = void (*)(const char* path, const char* data, std::size_t size);

}  // namespace eng

// Sets the listener every writer tells of the versions handed over to it (nullptr: none).
extern "C" void eng_atomic_file_listen(eng::HandOverListener listener);

namespace eng {

class AtomicFileWriter {
public:
  enum class Mode {
    kThread,  // written by the writer's thread, as soon as it is free
    kPump,    // written by Pump, on the caller's thread
  };
#ifdef __EMSCRIPTEN__
  static constexpr Mode kPlatformMode = Mode::kPump;
#else
  static constexpr Mode kPlatformMode = Mode::kThread;
#endif

  static constexpr std::chrono::milliseconds kInterval{200};
  static constexpr std::chrono::milliseconds kFirstRetry{1000};
  static constexpr std::chrono::milliseconds kLongestRetry{30000};

  explicit AtomicFileWriter(std::filesystem::path path, Mode mode = kPlatformMode,
                            std::chrono::milliseconds interval = kInterval,
                            std::chrono::milliseconds firstRetry = kFirstRetry);
  // Writes what still waits, then stops the thread.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Hands over the newest contents of the file and returns at once.
  void Submit(std::string contents);
  // Writes `contents` now (the app goes into the background or quits), and returns once it
  // is on storage: after the write in flight, if any, and instead of the version waiting.
  // False when it failed (TakeError says why).
  bool WriteNow(std::string contents);
  // With Mode::kPump, writes the version waiting (or the one that failed), if any, once the
  // interval (or the pause after a failure) since the last write has passed; with
  // Mode::kThread, nothing.
  void Pump();
  // Returns once every version handed over so far is in the file or has failed (for
  // whoever reads the file back, and tests); a failed one is not waited for again. Waits
  // for the thread; never sleeps on a guess.
  void Wait();

  // Why the latest failed write failed, once; nullopt when none failed since the last call.
  std::optional<std::string> TakeError();
  // Whether the latest write done went well (true before any).
  bool LastWriteOk() const;
  // Writes done so far, failed or not (coalesced versions are not written).
  uint64_t Writes() const;
  // How long the writer waits before it tries a failed write again (0: the last write worked).
  std::chrono::milliseconds RetryPause() const;

private:
  struct Job {
    std::string contents;
    bool now = false;  // written at once, not after the interval
    uint64_t ticket = 0;
  };

  // Hands `contents` over under the lock; returns its ticket.
  uint64_t HandOver(std::string contents, bool now);
  // Writes the waiting job; called with `lock` held, which it releases during the write.
  void WriteWaiting(std::unique_lock<std::mutex>& lock);
  void Run();

  const std::filesystem::path path_;
  const Mode mode_;
  const std::chrono::milliseconds interval_;
  const std::chrono::milliseconds firstRetry_;

  mutable std::mutex mutex_;
  std::condition_variable work_;      // the thread waits for a job (or for the end)
  std::condition_variable finished_;  // callers wait for a write to end
  std::optional<Job> waiting_;
  uint64_t handedOver_ = 0;  // the ticket of the newest version handed over
  uint64_t settled_ = 0;     // versions up to this ticket are written, superseded or failed
  bool lastOk_ = true;       // how the write of `settled_` went
  uint64_t writes_ = 0;
  std::optional<std::string> error_;
  // Callers wait for the versions up to this ticket: those are written without waiting for the
  // interval. A version that failed and waits to be tried again is not hurried by them.
  uint64_t hurryUpTo_ = 0;
  std::chrono::steady_clock::time_point nextWrite_;  // the end of the last write's interval
  std::chrono::milliseconds retry_{0};  // the pause after the last failed write; 0 after one that worked
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace eng
