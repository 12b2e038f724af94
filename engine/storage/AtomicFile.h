#pragma once
// Whole-file reading and writing for the game's own files (save game, preferences).
// A write goes to "<name>.tmp" in the same folder and is then renamed over the old file,
// so a crash or a full disk never leaves half a file: readers see the old file or the new
// one, whole. A file that is a symbolic link is written where the link points (the link
// stays); the temporary file is always made new, never opened through a link.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class AtomicFile {
public:
  // Replaces `path` with `contents`. With `flushToStorage` the data reaches the storage
  // device before the rename and the folder entry after it, before returning, so a power
  // cut leaves the old file or the new one, whole; without it the call is cheaper and the
  // new file may still sit in the system's cache. On failure the old
  // file is untouched, no temporary file is left behind, the reason goes to `error` and the
  // result is false.
  static bool Write(const std::filesystem::path& path, std::string_view contents, bool flushToStorage,
                    std::string* error = nullptr);

  // No file of the game's own comes near this size; readers of smaller files give their own.
  static constexpr std::uintmax_t kLargestFile = std::uintmax_t{1} << 30;

  enum class ReadProblem {
    None,
    Missing,     // no file at the path
    NotAFile,    // a folder, a device, a pipe: nothing the game reads as a file
    TooLarge,    // `limit` bytes or more (`size` says how many were found)
    Unreadable,  // the system refused to open or read it
  };
  struct ReadResult {
    std::optional<std::string> contents;
    ReadProblem problem = ReadProblem::None;
    std::uintmax_t size = 0;  // the file's size, when known
    std::string error;        // the reason, with the path; empty when the file was read or is missing
  };

  // The whole file, if it is a regular file of less than `limit` bytes. Only regular files
  // are opened, without waiting (a pipe at the path is refused, not waited on), and the
  // limit is checked before reading and again while reading, so a file that grows or
  // claims another size never takes more than `limit` bytes of memory.
  static ReadResult ReadLimited(const std::filesystem::path& path, std::uintmax_t limit);

  // ReadLimited's contents. A file that does not exist gives nullopt with `missing` set and
  // no error text; any other failure gives nullopt, `missing` cleared and the reason in
  // `error`.
  static std::optional<std::string> Read(const std::filesystem::path& path, std::string* error = nullptr,
                                         bool* missing = nullptr, std::uintmax_t limit = kLargestFile);

  // Keeps a damaged `path` for whoever wants to look, where the game's next write cannot
  // reach it: "<path>.bad", or "<path>.2.bad" up to "<path>.5.bad" when earlier ones are
  // kept already (the last of them is replaced once all are taken). KeepDamagedCopy writes
  // `contents` there (flushed), MoveDamagedAside renames the file itself (for files too
  // large to read). The name used, or nullopt with the reason in `error`.
  static std::optional<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& path,
                                                              std::string_view contents, std::string* error = nullptr);
  static std::optional<std::filesystem::path> MoveDamagedAside(const std::filesystem::path& path,
                                                               std::string* error = nullptr);

  // The temporary file that Write uses for `path`.
  static std::filesystem::path TemporaryPath(const std::filesystem::path& path);

  // Test seam: Write sends every chunk of the temporary file through this function. It
  // returns the number of bytes written, or -1 with errno set. nullptr restores the system
  // call. Returns the previous hook.
  using WriteHook = std::ptrdiff_t (*)(int fd, const void* data, std::size_t size);
  static WriteHook SetWriteHookForTesting(WriteHook hook);
  // Test seam: the flushes to storage (of the temporary file, then of the folder) go
  // through this function, which returns 0 or -1 with errno set, as fsync does.
  using SyncHook = int (*)(int fd);
  static SyncHook SetSyncHookForTesting(SyncHook hook);
};

}  // namespace eng
