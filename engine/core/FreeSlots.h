#pragma once
// The free slots of a table whose slots are reused: the one freed last is taken first,
// and the table grows by one slot when none is free.
#include <cstdint>
#include <vector>

namespace eng {

class FreeSlots {
public:
  // The index of a free slot of `table`; a new slot at its end when none is free.
  template <class Slot>
  uint32_t Take(std::vector<Slot>& table) {
    if (free_.empty()) {
      table.emplace_back();
      return static_cast<uint32_t>(table.size() - 1);
    }
    const uint32_t index = free_.back();
    free_.pop_back();
    return index;
  }
  void Free(uint32_t index) { free_.push_back(index); }

private:
  std::vector<uint32_t> free_;
};

}  // namespace eng
