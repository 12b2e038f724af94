#include "engine/storage/AtomicFileWriter.h"

#include "engine/storage/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

std::atomic<eng::HandOverListener> handOverListener{nullptr};

}  // namespace

extern "C" void eng_atomic_file_listen(eng::HandOverListener listener) { handOverListener.store(listener); }

namespace eng {
namespace {

// Tells the listener, if one was set, of a version before the version is handed over: it
// hears of a version before its file.
void Announce(const std::filesystem::path& path, const std::string& contents) {
  if (const HandOverListener listener = handOverListener.load()) listener(path.c_str(), contents.data(), contents.size());
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path path, Mode mode, std::chrono::milliseconds interval,
                                   std::chrono::milliseconds firstRetry)
    : path_(std::move(path)), mode_(mode), interval_(interval), firstRetry_(firstRetry) {
  if (mode_ == Mode::kThread) thread_ = std::thread([this] { Run(); });
}

AtomicFileWriter::~AtomicFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;  // what fails now is not tried again
  }
  if (mode_ == Mode::kPump) {
    Wait();
    return;
  }
  work_.notify_one();
  thread_.join();
}

uint64_t AtomicFileWriter::HandOver(std::string contents, bool now) {
  const uint64_t ticket = ++handedOver_;
  waiting_ = Job{std::move(contents), now, ticket};
  return ticket;
}

void AtomicFileWriter::Submit(std::string contents) {
  Announce(path_, contents);
  bool idle = false;  // the thread waits for work; otherwise it comes back for the newest itself
  {
    std::lock_guard lock(mutex_);
    idle = !waiting_.has_value();
    HandOver(std::move(contents), false);
  }
  if (idle && mode_ == Mode::kThread) work_.notify_one();
}

bool AtomicFileWriter::WriteNow(std::string contents) {
  Announce(path_, contents);
  std::unique_lock lock(mutex_);
  const uint64_t ticket = HandOver(std::move(contents), true);
  if (mode_ == Mode::kPump) {
    WriteWaiting(lock);
  } else {
    work_.notify_one();
    finished_.wait(lock, [&] { return settled_ >= ticket; });
  }
  return lastOk_;
}

void AtomicFileWriter::Pump() {
  if (mode_ != Mode::kPump) return;
  std::unique_lock lock(mutex_);
  if (waiting_ && std::chrono::steady_clock::now() >= nextWrite_) WriteWaiting(lock);
}

void AtomicFileWriter::Wait() {
  std::unique_lock lock(mutex_);
  if (mode_ == Mode::kPump) {
    if (waiting_) WriteWaiting(lock);
    return;
  }
  const uint64_t ticket = handedOver_;
  hurryUpTo_ = std::max(hurryUpTo_, ticket);
  work_.notify_one();
  finished_.wait(lock, [&] { return settled_ >= ticket; });
}

std::optional<std::string> AtomicFileWriter::TakeError() {
  std::lock_guard lock(mutex_);
  return std::exchange(error_, std::nullopt);
}

bool AtomicFileWriter::LastWriteOk() const {
  std::lock_guard lock(mutex_);
  return lastOk_;
}

uint64_t AtomicFileWriter::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

std::chrono::milliseconds AtomicFileWriter::RetryPause() const {
  std::lock_guard lock(mutex_);
  return retry_;
}

void AtomicFileWriter::WriteWaiting(std::unique_lock<std::mutex>& lock) {
  Job job = std::move(*waiting_);
  waiting_.reset();
  // Versions handed over during the write wait for the next one.
  lock.unlock();
  std::string error;
  // Flushed whatever the version: this thread, not the frame, waits for the device.
  const bool ok = AtomicFile::Write(path_, job.contents, true, &error);
  lock.lock();
  ++writes_;
  settled_ = job.ticket;
  lastOk_ = ok;
  std::chrono::milliseconds pause = interval_;
  if (ok) {
    retry_ = std::chrono::milliseconds{0};
  } else {
    error_ = std::move(error);
    retry_ = retry_.count() == 0 ? firstRetry_ : std::min(retry_ * 2, std::max(firstRetry_, kLongestRetry));
    pause = std::max(pause, retry_);
    // Tried again after the pause, unless a newer version came in the meantime.
    if (!waiting_ && !stopping_) {
      job.now = false;
      waiting_ = std::move(job);
    }
  }
  nextWrite_ = std::chrono::steady_clock::now() + pause;
  finished_.notify_all();
}

void AtomicFileWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return waiting_.has_value() || stopping_; });
    if (!waiting_) return;  // stopping, and everything is written
    // Versions handed over until then replace this one; only this thread takes it away.
    work_.wait_until(lock, nextWrite_, [&] { return stopping_ || hurryUpTo_ > settled_ || waiting_->now; });
    WriteWaiting(lock);
  }
}

}  // namespace eng
