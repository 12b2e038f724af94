#include "engine/storage/AtomicFile.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

// Atomic: a writer thread may be writing while a test sets the hook.
std::atomic<AtomicFile::WriteHook> writeHook = nullptr;

std::ptrdiff_t WriteChunk(int fd, const void* data, std::size_t size) {
  if (const AtomicFile::WriteHook hook = writeHook.load()) return hook(fd, data, size);
  return ::write(fd, data, size);
}

bool WriteAll(int fd, std::string_view contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const std::ptrdiff_t n = WriteChunk(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no progress and no reason given: do not spin
      errno = EIO;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable: the folder entry has to reach storage too.
bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some file systems cannot flush a folder; the file's own data is already on storage.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  const int savedErrno = errno;
  ::close(fd);
  errno = savedErrno;
  return ok;
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string Quoted(const std::filesystem::path& path) { return fmt::format("'{}'", path.string()); }

}  // namespace

std::filesystem::path AtomicFile::TemporaryPath(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  return temp;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view contents, bool flushToStorage,
                       std::string* error) {
  const std::filesystem::path temp = TemporaryPath(path);
  // Every failure below removes the temporary file and keeps the old file as it was.
  auto failAndRemove = [&](const char* step, int err) {
    ::unlink(temp.c_str());
    return Fail(error, fmt::format("cannot write {}: {} {} failed: {}", Quoted(path), step, Quoted(temp),
                                   std::strerror(err)));
  };

  // O_TRUNC also clears a temporary file left by a crash during an earlier write.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int err = errno;
    return Fail(error, fmt::format("cannot write {}: creating {} failed: {}", Quoted(path), Quoted(temp),
                                   std::strerror(err)));
  }
  if (!WriteAll(fd, contents)) {
    const int err = errno;
    ::close(fd);
    return failAndRemove("writing", err);
  }
  if (flushToStorage && ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return failAndRemove("flushing", err);
  }
  if (::close(fd) != 0) return failAndRemove("closing", errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return failAndRemove("renaming", errno);

  if (flushToStorage) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    if (!SyncFolder(folder)) {
      const int err = errno;
      return Fail(error, fmt::format("{} was replaced, but flushing its folder {} to storage failed: {}",
                                     Quoted(path), Quoted(folder), std::strerror(err)));
    }
  }
  return true;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, std::string* error, bool* missing) {
  if (missing) *missing = false;
  if (error) error->clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) {
      if (missing) *missing = true;
    } else {
      Fail(error, fmt::format("cannot read {}: {}", Quoted(path), std::strerror(err)));
    }
    return std::nullopt;
  }

  std::string contents;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) contents.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      contents.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      const int err = errno;
      ::close(fd);
      Fail(error, fmt::format("cannot read {}: {}", Quoted(path), std::strerror(err)));
      return std::nullopt;
    }
  }
  ::close(fd);
  return contents;
}

bool AtomicFile::Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  bool missing = false;
  std::string readError;
  const std::optional<std::string> contents = Read(from, &readError, &missing);
  if (!contents) {
    return Fail(error, missing ? fmt::format("cannot copy {}: it does not exist", Quoted(from))
                               : fmt::format("cannot copy: {}", readError));
  }
  return Write(to, *contents, true, error);
}

AtomicFile::WriteHook AtomicFile::SetWriteHookForTesting(WriteHook hook) {
  return writeHook.exchange(hook);
}

}  // namespace eng
