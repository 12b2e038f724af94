#pragma once
// The broad phase of the trigger pairs: a hashed grid of the ground plane. Each entry is
// listed in every cell its bounds touch, and two entries meet in one cell only: the one
// holding the low corner of where their bounds meet. Entries too large for the grid meet
// every other entry. Two entries that are not dynamic never pair, so the grid does not
// look for their meetings: they are listed first, and each dynamic entry then looks
// through its cells. Entries that are not dynamic seldom move, so their listing stays from
// one call to the next while their cells stay the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class SpatialHash {
public:
  // An entry's world bounds, the cells they cover, and what kind of collider it is.
  struct Bounds {
    float minX, maxX, minY, maxY, minZ, maxZ;
    int cellX0, cellX1, cellZ0, cellZ1;
    bool trigger, dynamic;
  };

  // The cell of a coordinate on the ground plane.
  static int CellOf(float v);

  // Calls meet(i, j) once for every two entries of `bounds` that share a cell and one of
  // which is dynamic; an entry too large for the grid meets every other one.
  template <class Meet>
  void ForEachMeeting(const std::vector<Bounds>& bounds, Meet&& meet);

private:
  static constexpr float kCellSize = 4.0f;
  static constexpr int64_t kMaxCellsPerEntry = 64;

  static size_t CellHash(int x, int z) {
    return (static_cast<size_t>(static_cast<uint32_t>(x)) * 73856093u) ^
           (static_cast<size_t>(static_cast<uint32_t>(z)) * 19349663u);
  }
  // Lists entry i in the cells of its bounds; with `look`, first calls meet for the entries
  // listed there before it.
  template <class Meet>
  void List(const std::vector<Bounds>& bounds, uint32_t i, bool look, Meet& meet);

  struct CellNode {
    uint32_t entry;
    int32_t next;
    int cellX, cellZ;  // buckets are shared by cells whose hashes collide
    int entryX0, entryZ0;  // the entry's low corner cell, copied from its bounds
  };
  // Which entry lies in which cells: the listing of the entries that are not dynamic.
  struct Placed {
    uint32_t entry;
    int cellX0, cellX1, cellZ0, cellZ1;
    bool operator==(const Placed&) const = default;
  };
  size_t tableMask_ = 0;
  std::vector<int32_t> cellHeads_;
  std::vector<CellNode> cellNodes_;  // the listing kept between calls, then the dynamic entries of a call
  std::vector<Placed> listed_, placed_;  // the entries that are not dynamic as listed, and as they are now
  std::vector<uint32_t> oversized_;  // entries too large for the grid: tested against all
};

// floor(v / kCellSize), without a call to the library's floor.
inline int SpatialHash::CellOf(float v) {
  const float x = v / kCellSize;
  const int i = static_cast<int>(x);
  return x < static_cast<float>(i) ? i - 1 : i;
}

template <class Meet>
void SpatialHash::List(const std::vector<Bounds>& bounds, uint32_t i, bool look, Meet& meet) {
  const Bounds& a = bounds[i];
  for (int cx = a.cellX0; cx <= a.cellX1; ++cx)
    for (int cz = a.cellZ0; cz <= a.cellZ1; ++cz) {
      const size_t h = CellHash(cx, cz) & tableMask_;
      if (look)
        for (int32_t n = cellHeads_[h]; n >= 0; n = cellNodes_[n].next) {
          const CellNode& node = cellNodes_[n];
          if (node.cellX != cx || node.cellZ != cz) continue;  // another cell in the same bucket
          // Only in the cell where the two meet first, so each pair comes up once.
          if (std::max(a.cellX0, node.entryX0) != cx || std::max(a.cellZ0, node.entryZ0) != cz) continue;
          meet(node.entry, i);
        }
      cellNodes_.push_back({i, cellHeads_[h], cx, cz, a.cellX0, a.cellZ0});
      cellHeads_[h] = static_cast<int32_t>(cellNodes_.size() - 1);
    }
}

template <class Meet>
void SpatialHash::ForEachMeeting(const std::vector<Bounds>& bounds, Meet&& meet) {
  size_t tableSize = 256;
  while (tableSize < bounds.size() * 4) tableSize *= 2;
  auto oversized = [](const Bounds& a) {
    return int64_t(a.cellX1 - a.cellX0 + 1) * (a.cellZ1 - a.cellZ0 + 1) > kMaxCellsPerEntry;
  };
  oversized_.clear();
  placed_.clear();
  for (uint32_t i = 0; i < bounds.size(); ++i) {
    const Bounds& a = bounds[i];
    if (oversized(a))
      oversized_.push_back(i);
    else if (!a.dynamic)
      placed_.push_back({i, a.cellX0, a.cellX1, a.cellZ0, a.cellZ1});
  }
  if (cellHeads_.size() != tableSize || placed_ != listed_) {
    // List them afresh.
    cellHeads_.assign(tableSize, -1);
    tableMask_ = tableSize - 1;
    cellNodes_.clear();
    for (const Placed& p : placed_) List(bounds, p.entry, false, meet);
    listed_.swap(placed_);
  }
  const size_t kept = cellNodes_.size();
  for (uint32_t i = 0; i < bounds.size(); ++i)
    if (bounds[i].dynamic && !oversized(bounds[i])) List(bounds, i, true, meet);
  for (size_t k = 0; k < oversized_.size(); ++k)
    for (uint32_t j = 0; j < bounds.size(); ++j) {
      const uint32_t i = oversized_[k];
      // Two oversized entries meet once: the later one skips the earlier.
      if (j == i || (std::find(oversized_.begin(), oversized_.begin() + k, j) != oversized_.begin() + k)) continue;
      meet(i, j);
    }
  // The dynamic entries leave the listing again, the last listed first.
  for (size_t n = cellNodes_.size(); n-- > kept;)
    cellHeads_[CellHash(cellNodes_[n].cellX, cellNodes_[n].cellZ) & tableMask_] = cellNodes_[n].next;
  cellNodes_.resize(kept);
}

}  // namespace eng
