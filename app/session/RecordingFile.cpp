/*
 * Connects recordings with the disk: WriteFile hands the encoded bytes to AtomicFile, and ReadFile
 * rules out non-files and oversized files by path before it loads and decodes the bytes.
 * ReadFile's messages name the path and tell a file that cannot be read from one that cannot be
 * played.
 */
#include "app/session/Recording.h"

#include "engine/storage/AtomicFile.h"

#include <fmt/format.h>

#include <system_error>

namespace app {

bool Recording::WriteFile(const std::filesystem::path& path, std::string& error) const {
  return eng::AtomicFile::Write(path, Encode(), true, &error);
}

bool Recording::ReadFile(const std::filesystem::path& path, Recording& out, std::string& error,
                         const HeaderCheck& playable) {
  std::error_code ec;
  // A path that does not exist passes here and is reported after the read, as missing.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    error = fmt::format("cannot read the recording '{}': it is not a file", path.string());
    return false;
  }
  const uintmax_t size = std::filesystem::file_size(path, ec);
  // A failed size query is left to the read to explain.
  if (!ec && size >= eng::AtomicFile::kLargestFile) {
    error = fmt::format("cannot read the recording '{}': at {} bytes it is too large to be one", path.string(), size);
    return false;
  }
  std::string readError;
  bool missing = false;
  const std::optional<std::string> bytes = eng::AtomicFile::Read(path, &readError, &missing);
  if (!bytes) {
    error = missing ? fmt::format("cannot read the recording '{}': there is no such file", path.string())
                    : fmt::format("cannot read the recording '{}': {}", path.string(), readError);
    return false;
  }
  std::string why;
  if (!Decode(*bytes, out, why, playable)) {
    error = fmt::format("cannot play the recording '{}': {}", path.string(), why);
    return false;
  }
  return true;
}

}  // namespace app
