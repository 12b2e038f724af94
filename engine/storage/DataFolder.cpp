/*
 * Finds a per-user folder path from the environment and creates a given folder on disk, keeping a
 * failure as text whose emptiness stands for success.
 */
#include "engine/storage/DataFolder.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

namespace eng {
namespace {

// An environment variable that holds an absolute path, or an empty path.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return {};
  std::filesystem::path path(value);
  // A relative value is treated like an unset one, since it would name another folder for each
  // working directory.
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

DataFolder::DataFolder(std::filesystem::path path) : path_(std::move(path)) {
  if (path_.empty()) {
    error_ = "no data folder given";
    return;
  }
  std::error_code ec;
  // A folder that already exists gives no error, so later starts pass too.
  std::filesystem::create_directories(path_, ec);
  if (ec) error_ = fmt::format("cannot use '{}' as the data folder: {}", path_.string(), ec.message());
}

std::filesystem::path DataFolder::DefaultPath(std::string_view org, std::string_view app) {
  std::filesystem::path base = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (base.empty()) {
    const std::filesystem::path home = AbsoluteFromEnvironment("HOME");
    if (home.empty()) return {};
    base = home / ".local" / "share";
  }
  return base / org / app;
}

}  // namespace eng
