#pragma once
// Where the window opens and how large: the size the player left it at, kept in the data
// folder as "window.json" ({"width": W, "height": H}, screen points), and a fit to the
// display's usable area (less its panels and docks), frame and title bar included, so that
// no part of the game is out of reach. A stored size that cannot be used (damaged, not
// two whole numbers, out of range) is reported and left for the default; the next quit
// replaces it.
#include <filesystem>
#include <optional>
#include <string>

namespace app {

class WindowGeometry {
public:
  static constexpr const char* kFileName = "window.json";
  // A remembered side shorter than this is no size the player chose.
  static constexpr int kSmallest = 160;
  static constexpr int kLargest = 16384;

  struct Size {
    int width = 0, height = 0;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  };
  struct Bounds {
    int x = 0, y = 0, width = 0, height = 0;
  };
  // The window manager's frame round the picture (title bar on top).
  struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
  };
  // What a frame takes where the window manager does not say before the window is up.
  static constexpr Frame kLikelyFrame{40, 8, 8, 8};

  // The picture's bounds: `wanted` scaled down (its shape kept) until it and its frame fit
  // `usable`, centred there. A size that fits keeps its size.
  static Bounds Fit(Size wanted, Bounds usable, Frame frame);

  // The remembered size; nullopt when none is kept, or with `problem` saying why the file
  // cannot be used.
  static std::optional<Size> Read(const std::filesystem::path& file, std::string& problem);
  static bool Write(const std::filesystem::path& file, Size size, std::string& error);
};

}  // namespace app
