#include "engine/storage/AtomicFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

// Atomic: a writer thread may be writing while a test sets the hooks.
std::atomic<AtomicFile::WriteHook> writeHook = nullptr;
std::atomic<AtomicFile::SyncHook> syncHook = nullptr;

// The hook is loaded once, so the pointer tested is the pointer called even if another thread
// swaps it in between.
std::ptrdiff_t WriteChunk(int fd, const void* data, std::size_t size) {
  if (const AtomicFile::WriteHook hook = writeHook.load()) return hook(fd, data, size);
  return ::write(fd, data, size);
}

int Sync(int fd) {
  if (const AtomicFile::SyncHook hook = syncHook.load()) return hook(fd);
  return ::fsync(fd);
}

// write may take less than it was given: of 10 bytes it may accept 4, and the loop then offers the
// other 6. Empty contents write nothing and succeed. On false, errno holds the reason.
bool WriteAll(int fd, std::string_view contents) {
  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const std::ptrdiff_t n = WriteChunk(fd, data, left);
    if (n < 0) {
      // A signal interrupted the call before anything was written, so the same bytes are offered
      // again.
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
  const bool ok = Sync(fd) == 0 || errno == EINVAL;
  const int savedErrno = errno;
  ::close(fd);
  errno = savedErrno;
  return ok;
}

// Lets callers set the optional error text and return false in one statement; a null `error` is
// allowed.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string Quoted(const std::filesystem::path& path) { return fmt::format("'{}'", path.string()); }

// Where a write of `path` goes: the file itself, or, when `path` is a symbolic link (or a
// chain of them) to a file or to nothing yet, the file the link names, so that the link
// keeps pointing at the game. A link to what is no file (a folder, a device) is replaced
// like whatever else stands in a file's place.
std::filesystem::path WriteTarget(const std::filesystem::path& path) {
  constexpr int kMostLinks = 40;  // as the system follows at most
  std::filesystem::path at = path;
  for (int i = 0; i < kMostLinks; ++i) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) return i > 0 && errno == ENOENT ? at : path;  // a link's file is made
    if (!S_ISLNK(info.st_mode)) return i == 0 || S_ISREG(info.st_mode) ? at : path;
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
    if (ec) return path;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return path;
}

}  // namespace

// Appends to the full name, so "save.json" becomes "save.json.tmp" in the same folder, where a
// rename can replace the target in one step. The name is fixed, so two writes to one path must not
// overlap.
std::filesystem::path AtomicFile::TemporaryPath(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  return temp;
}

bool AtomicFile::Write(const std::filesystem::path& given, std::string_view contents, bool flushToStorage,
                       std::string* error) {
  const std::filesystem::path path = WriteTarget(given);
  const std::filesystem::path temp = TemporaryPath(path);
  // Every failure below removes the temporary file and keeps the old file as it was.
  auto failAndRemove = [&](const char* step, int err) {
    ::unlink(temp.c_str());
    return Fail(error, fmt::format("cannot write {}: {} {} failed: {}", Quoted(path), step, Quoted(temp),
                                   std::strerror(err)));
  };

  // The temporary file is made new, never opened through what stands at its name: a file
  // left by a crash during an earlier write goes first, and a link planted there is removed
  // (with O_EXCL a link is never followed, so one planted in between fails the write).
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    const int err = errno;
    return Fail(error, fmt::format("cannot write {}: removing the old {} failed: {}", Quoted(path), Quoted(temp),
                                   std::strerror(err)));
  }
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
  if (flushToStorage && Sync(fd) != 0) {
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

AtomicFile::ReadResult AtomicFile::ReadLimited(const std::filesystem::path& path, std::uintmax_t limit) {
  ReadResult result;
  auto fail = [&](ReadProblem problem, std::string text) {
    result.problem = problem;
    result.error = fmt::format("cannot read {}: {}", Quoted(path), text);
    // Moves `result` out, so callers of this lambda must return its value at once.
    return std::move(result);
  };
  // Without O_NONBLOCK, opening a pipe waits for a writer that may never come.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) {
      result.problem = ReadProblem::Missing;
      return result;
    }
    return fail(ReadProblem::Unreadable, std::strerror(err));
  }
  // Closes the descriptor on each return below, the failures included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};

  struct stat info {};
  // Asks about the open descriptor, not the path, so the checks apply to the very file that is
  // read even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) return fail(ReadProblem::Unreadable, std::strerror(errno));
  if (S_ISDIR(info.st_mode)) return fail(ReadProblem::NotAFile, std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return fail(ReadProblem::NotAFile, "it is not a regular file (a device or a pipe)");
  // With a limit of 100, a file that reports 250 bytes is described as 250, while one that grows
  // during reading is described as "100 or more", because reading stops there.
  const auto tooLarge = [&](std::uintmax_t size) {
    result.size = size;
    return fail(ReadProblem::TooLarge, fmt::format("it is {}{} bytes, and such a file holds less than {}", size,
                                                   size == limit ? " or more" : "", limit));
  };
  result.size = static_cast<std::uintmax_t>(info.st_size);
  if (result.size >= limit) return tooLarge(result.size);

  std::string contents;
  contents.reserve(static_cast<std::size_t>(result.size));
  char buffer[64 * 1024];
  for (;;) {
    // Never more than the limit allows, whatever size the file claimed.
    const std::uintmax_t room = limit - contents.size();
    // `room` is at least 1 here, because reaching the limit returns below. A request for 0 bytes
    // would return 0 and look like the end of the file.
    const ssize_t n = ::read(fd, buffer, static_cast<std::size_t>(std::min<std::uintmax_t>(sizeof buffer, room)));
    if (n > 0) {
      contents.append(buffer, static_cast<std::size_t>(n));
      if (contents.size() >= limit) return tooLarge(contents.size());
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return fail(ReadProblem::Unreadable, std::strerror(errno));
    }
  }
  // The count actually read, which can differ from the size reported before reading.
  result.size = contents.size();
  result.contents = std::move(contents);
  return result;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, std::string* error, bool* missing,
                                            std::uintmax_t limit) {
  ReadResult result = ReadLimited(path, limit);
  if (missing) *missing = result.problem == ReadProblem::Missing;
  // Also overwritten on success, with an empty text.
  if (error) *error = std::move(result.error);
  return std::move(result.contents);
}

namespace {

constexpr int kKeptDamagedFiles = 5;

// "<path>.bad" for the first, "<path>.<n>.bad" for the later ones.
std::filesystem::path DamagedName(const std::filesystem::path& path, int n) {
  std::filesystem::path name = path;
  name += n == 1 ? std::string(".bad") : fmt::format(".{}.bad", n);
  return name;
}

// The first name not yet taken; the last one when all are.
std::filesystem::path FreeDamagedName(const std::filesystem::path& path) {
  // Tries numbers 1 to 4; number 5 is returned without a look, so that is the one later files
  // replace.
  for (int n = 1; n < kKeptDamagedFiles; ++n) {
    const std::filesystem::path name = DamagedName(path, n);
    struct stat info {};
    // lstat does not follow links, so a link to nothing still counts as taken. So does a name that
    // cannot be examined for a reason other than absence.
    if (::lstat(name.c_str(), &info) != 0 && errno == ENOENT) return name;
  }
  return DamagedName(path, kKeptDamagedFiles);
}

}  // namespace

std::optional<std::filesystem::path> AtomicFile::KeepDamagedCopy(const std::filesystem::path& path,
                                                                 std::string_view contents, std::string* error) {
  std::filesystem::path kept = FreeDamagedName(path);
  // Leaves `path` itself in place; the caller's next write replaces it.
  if (!Write(kept, contents, true, error)) return std::nullopt;
  return kept;
}

std::optional<std::filesystem::path> AtomicFile::MoveDamagedAside(const std::filesystem::path& path, std::string* error) {
  std::filesystem::path kept = FreeDamagedName(path);
  // After success nothing is left at `path`. The rename is not flushed to storage, unlike the copy
  // above.
  if (::rename(path.c_str(), kept.c_str()) != 0) {
    const int err = errno;
    Fail(error, fmt::format("cannot move {} to {}: {}", Quoted(path), Quoted(kept), std::strerror(err)));
    return std::nullopt;
  }
  return kept;
}

// One atomic step swaps the hook and returns the old one, so a test can put it back afterwards.
AtomicFile::WriteHook AtomicFile::SetWriteHookForTesting(WriteHook hook) {
  return writeHook.exchange(hook);
}

AtomicFile::SyncHook AtomicFile::SetSyncHookForTesting(SyncHook hook) { return syncHook.exchange(hook); }

}  // namespace eng
