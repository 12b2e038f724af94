/*
 * Works out where the picture goes on a display and keeps the window's size between runs in a
 * small JSON file. Fit is plain arithmetic with no state. Read and Write share the file's form,
 * two whole numbers under fixed keys, and Read takes back only sides within the class's limits.
 */
#include "app/window/WindowGeometry.h"

#include "engine/storage/AtomicFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace app {
namespace {

// A file of two numbers: anything larger is not the game's.
constexpr std::uintmax_t kLargestFile = 4096;

}  // namespace

WindowGeometry::Bounds WindowGeometry::Fit(Size wanted, Bounds usable, Frame frame) {
  const int roomW = std::max(1, usable.width - frame.left - frame.right);
  const int roomH = std::max(1, usable.height - frame.top - frame.bottom);
  // 64-bit sides keep the products below from overflowing; the shapes are compared by multiplying,
  // with no rounding.
  const int64_t w = std::max(1, wanted.width), h = std::max(1, wanted.height);
  Bounds b;
  if (w <= roomW && h <= roomH) {
    b.width = static_cast<int>(w);
    b.height = static_cast<int>(h);
  } else if (w * roomH > h * roomW) {  // the width is what runs out
    // 1280x720 in a usable 1000x700 with kLikelyFrame has room for 984x652. 1280*652 exceeds
    // 720*984, so the width becomes 984 and the height 720*984/1280 = 553, rounded down.
    b.width = roomW;
    b.height = std::max<int>(1, static_cast<int>(h * roomW / w));
  } else {
    b.height = roomH;
    b.width = std::max<int>(1, static_cast<int>(w * roomH / h));
  }
  b.x = usable.x + frame.left + (roomW - b.width) / 2;
  b.y = usable.y + frame.top + (roomH - b.height) / 2;
  return b;
}

std::optional<WindowGeometry::Size> WindowGeometry::Read(const std::filesystem::path& file, std::string& problem) {
  problem.clear();
  const eng::AtomicFile::ReadResult read = eng::AtomicFile::ReadLimited(file, kLargestFile);
  // No file yet is no problem: `problem` stays empty, which is how a caller tells this from a file
  // it should report.
  if (read.problem == eng::AtomicFile::ReadProblem::Missing) return std::nullopt;
  if (!read.contents) {
    problem = read.problem == eng::AtomicFile::ReadProblem::TooLarge
                  ? fmt::format("'{}' is {} bytes, too large to be a window size", file.string(), read.size)
                  : read.error;
    return std::nullopt;
  }
  const nlohmann::json doc = nlohmann::json::parse(*read.contents, nullptr, false);
  Size size;
  for (auto [key, side] : {std::pair{"width", &size.width}, std::pair{"height", &size.height}}) {
    // Text that does not parse gives a discarded value instead of an exception; like any
    // non-object it ends up at end() and is refused.
    const auto it = doc.is_object() ? doc.find(key) : doc.end();
    if (it == doc.end() || !it->is_number_integer() || it->get<int64_t>() < kSmallest || it->get<int64_t>() > kLargest) {
      problem = fmt::format("'{}' does not hold a {} from {} to {} screen points", file.string(), key, kSmallest,
                            kLargest);
      return std::nullopt;
    }
    *side = static_cast<int>(it->get<int64_t>());
  }
  return size;
}

bool WindowGeometry::Write(const std::filesystem::path& file, Size size, std::string& error) {
  const nlohmann::json doc = {{"width", size.width}, {"height", size.height}};
  return eng::AtomicFile::Write(file, doc.dump(2) + "\n", false, &error);
}

}  // namespace app
