#pragma once
// The app's private folder for its own files (save game, preferences). The app picks the
// place: the platform's default below, or the folder given with --data-dir.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class DataFolder {
public:
  // Uses `path` as the data folder and creates it, with its parents, when missing. When it
  // cannot (no path given, a file in the way, no permission), Ok() is false and Error()
  // says why; files in it then fail to save with their own error.
  explicit DataFolder(std::filesystem::path path);
  // Lets the folder go for the next game (the lock, if taken).
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // The lock file that a game holds while it plays on the folder.
  static constexpr std::string_view kLockFileName = "game.lock";
  // Takes the folder for one game: a lock on kLockFileName, held until this DataFolder
  // goes (the system lets it go when the process ends, however it ends). False, with
  // `error` saying why, when another game holds it (in this process or another) or the
  // lock cannot be made. The browser's page has a lock of its own: there this takes nothing.
  bool Lock(std::string& error);

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::filesystem::path& Path() const { return path_; }
  // The full path of the file `name` in this folder.
  std::filesystem::path File(std::string_view name) const { return path_ / name; }

  // The per-user folder the desktop gives an app: $XDG_DATA_HOME/<org>/<app>, or
  // $HOME/.local/share/<org>/<app> when XDG_DATA_HOME is unset, empty or not absolute.
  // Empty when neither variable names an absolute folder. Creates nothing.
  static std::filesystem::path DefaultPath(std::string_view org, std::string_view app);

private:
  std::filesystem::path path_;
  std::string error_;
  int lock_ = -1;  // the open lock file while the lock is held
};

}  // namespace eng
