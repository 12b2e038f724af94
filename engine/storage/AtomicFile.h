#pragma once
// Whole-file reading and writing for the game's own files (save game, preferences).
// A write goes to "<name>.tmp" in the same folder and is then renamed over the old file,
// so a crash or a full disk never leaves half a file: readers see the old file or the new
// one, whole.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class AtomicFile {
public:
  // Replaces `path` with `contents`. With `flushToStorage` the data and the folder entry
  // are forced to the storage device before returning (for pause and quit); without it the
  // call is cheap and the new file may still sit in the system's cache. On failure the old
  // file is untouched, no temporary file is left behind, the reason goes to `error` and the
  // result is false.
  static bool Write(const std::filesystem::path& path, std::string_view contents, bool flushToStorage,
                    std::string* error = nullptr);

  // The whole file. A file that does not exist gives nullopt with `missing` set and no
  // error text; a file that exists but cannot be read gives nullopt, `missing` cleared and
  // the reason in `error`.
  static std::optional<std::string> Read(const std::filesystem::path& path, std::string* error = nullptr,
                                         bool* missing = nullptr);

  // Replaces `to` with the contents of `from`, the same way as Write (flushed to storage).
  static bool Copy(const std::filesystem::path& from, const std::filesystem::path& to,
                   std::string* error = nullptr);

  // The temporary file that Write uses for `path`.
  static std::filesystem::path TemporaryPath(const std::filesystem::path& path);

  // Test seam: Write sends every chunk of the temporary file through this function. It
  // returns the number of bytes written, or -1 with errno set. nullptr restores the system
  // call. Returns the previous hook.
  using WriteHook = std::ptrdiff_t (*)(int fd, const void* data, std::size_t size);
  static WriteHook SetWriteHookForTesting(WriteHook hook);
};

}  // namespace eng
