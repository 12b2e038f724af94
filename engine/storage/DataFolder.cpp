/*
 * Finds, creates and locks the folder the game keeps its files in. Trouble creating it is stored
 * in `error_` rather than thrown, while `Lock` reports through its argument and leaves `error_`
 * alone, so a refused lock does not change `Ok()`.
 */
#include "engine/storage/DataFolder.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace eng {
namespace {

// An environment variable that holds an absolute path, or an empty path.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return {};
  std::filesystem::path path(value);
  // A relative value would depend on the directory the game was started from; an empty one is not
  // absolute either.
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

DataFolder::DataFolder(std::filesystem::path path) : path_(std::move(path)) {
  if (path_.empty()) {
    error_ = "no data folder given";
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(path_, ec);
  // An existing folder sets no error, so only `ec` is checked, not the returned bool.
  if (ec) error_ = fmt::format("cannot use '{}' as the data folder: {}", path_.string(), ec.message());
}

DataFolder::~DataFolder() {
  // Closing releases the flock; the file stays on disk, and its mere presence locks nothing.
  if (lock_ >= 0) ::close(lock_);
}

bool DataFolder::Lock(std::string& error) {
#ifdef __EMSCRIPTEN__
  (void)error;
  return true;
#else
  // A second open would conflict with this object's own flock and be refused.
  if (lock_ >= 0) return true;
  const std::filesystem::path file = File(kLockFileName);
  // Never through a link: the lock file is the folder's own.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = fmt::format("cannot lock the data folder '{}': opening '{}' failed: {}", path_.string(), file.string(),
                        std::strerror(errno));
    return false;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, because `close` may overwrite errno.
    const int err = errno;
    ::close(fd);
    error = err == EWOULDBLOCK
                ? fmt::format("the game is already open with the data folder '{}' (in another window or a headless "
                              "game); close that one first, or give this one another folder with --data-dir",
                              path_.string())
                : fmt::format("cannot lock the data folder '{}': {}", path_.string(), std::strerror(err));
    return false;
  }
  lock_ = fd;
  return true;
#endif
}

std::filesystem::path DataFolder::DefaultPath(std::string_view org, std::string_view app) {
  std::filesystem::path base = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (base.empty()) {
    const std::filesystem::path home = AbsoluteFromEnvironment("HOME");
    if (home.empty()) return {};
    base = home / ".local" / "share";
  }
  // With HOME=/home/u, "a" and "b" give /home/u/.local/share/a/b; an absolute `org` or `app` would
  // replace what precedes it.
  return base / org / app;
}

}  // namespace eng
