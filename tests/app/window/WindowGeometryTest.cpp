// The window's size: fitted to the display's usable area with its frame, and the size the
// player left it at, read back only when it is one.
#include "app/window/WindowGeometry.h"

#include "engine/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::WindowGeometry;

TEST(WindowGeometry, AWindowTooLargeForTheDisplayShrinksInShapeAndIsCentredWithItsFrame) {
  const WindowGeometry::Frame frame{30, 5, 5, 5};
  const struct {
    WindowGeometry::Size wanted;
    WindowGeometry::Bounds usable;
    int x, y, width, height;
  } cases[] = {
      {{800, 600}, {0, 0, 1280, 720}, 240, 72, 800, 600},         // fits: its own size
      {{720, 1280}, {0, 0, 1280, 720}, 447, 30, 385, 685},        // upright on a 720-high screen
      {{1280, 720}, {0, 0, 1280, 720}, 31, 30, 1217, 685},        // as large as the screen, and a frame
      {{1280, 720}, {0, 40, 1280, 680}, 67, 70, 1146, 645},       // a panel takes the top 40
      {{2400, 1080}, {1920, 0, 1366, 768}, 1925, 91, 1356, 610},  // a second display, to the right
  };
  for (const auto& c : cases) {
    const WindowGeometry::Bounds b = WindowGeometry::Fit(c.wanted, c.usable, frame);
    EXPECT_EQ(b.width, c.width) << c.wanted.width << "x" << c.wanted.height;
    EXPECT_EQ(b.height, c.height) << c.wanted.width << "x" << c.wanted.height;
    EXPECT_EQ(b.x, c.x) << c.wanted.width << "x" << c.wanted.height;
    EXPECT_EQ(b.y, c.y) << c.wanted.width << "x" << c.wanted.height;
    EXPECT_GE(b.y - frame.top, c.usable.y);
    EXPECT_LE(b.y + b.height + frame.bottom, c.usable.y + c.usable.height);
    EXPECT_LE(b.x + b.width + frame.right, c.usable.x + c.usable.width);
  }
}

TEST(WindowGeometry, TheSizeLeftAtComesBackAndAnythingElseIsToldAndLeftOut) {
  TempFolder folder;
  const auto file = folder.Path() / WindowGeometry::kFileName;
  std::string problem;
  EXPECT_FALSE(WindowGeometry::Read(file, problem).has_value());
  EXPECT_EQ(problem, "") << "none kept yet is no problem";

  std::string error;
  ASSERT_TRUE(WindowGeometry::Write(file, {640, 480}, error)) << error;
  EXPECT_EQ(WindowGeometry::Read(file, problem), (WindowGeometry::Size{640, 480}));
  EXPECT_EQ(problem, "");

  for (const std::string& stored : std::vector<std::string>{"", "not json", "[640, 480]", "{\"width\": 640}", "{\"width\": \"640\", \"height\": 480}",
        "{\"width\": 640.5, \"height\": 480}", "{\"width\": 0, \"height\": 480}", "{\"width\": -640, \"height\": 480}",
        "{\"width\": 640, \"height\": 99999999999}", "{\"width\": 18446744073709551615, \"height\": 480}",
        "{\"width\": 100, \"height\": 480}", "{\"width\": 640, \"height\": 480" + std::string(5000, ' ') + "}"}) {
    folder.Put(WindowGeometry::kFileName, stored);
    EXPECT_FALSE(WindowGeometry::Read(file, problem).has_value()) << stored;
    EXPECT_NE(problem.find(file.string()), std::string::npos) << stored << ": " << problem;
  }
}

}  // namespace
