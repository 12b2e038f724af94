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
};

}  // namespace eng
