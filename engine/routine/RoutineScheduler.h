#pragma once
// Owns the frames of running routines and resumes them in the order they were started.
#include "engine/core/FreeSlots.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"

#include <vector>

namespace eng {

class Behaviour;

class RoutineScheduler {
public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the first step now; the handle is empty when the routine ended in it.
  RoutineHandle Start(Behaviour* owner, Routine routine);
  // Ends the routine if it still runs and belongs to `owner`. A routine that is running
  // right now ends when its current step suspends.
  void Stop(const Behaviour* owner, RoutineHandle handle);
  void StopAll(Behaviour* owner);
  bool IsRunning(RoutineHandle handle) const;
  // The routine pass of a frame: resumes every routine whose wait is over.
  void ResumeDue();
  size_t Count() const { return live_; }

  double Now() const { return time_.time; }
  uint64_t Frame() const { return time_.frameCount; }

private:
  struct Slot {
    Routine::Handle frame = nullptr;
    const Behaviour* owner = nullptr;
    uint32_t generation = 0;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
  };

  bool Due(const Routine::promise_type& p) const;
  // Resumes one step; frees the slot if the routine finished or was stopped meanwhile.
  void Resume(uint32_t index);
  void Free(uint32_t index);

  const Time& time_;
  std::vector<Slot> slots_{Slot{}};  // slot 0 is never used, so an empty handle names nothing
  FreeSlots freeSlots_;
  std::vector<RoutineHandle> order_;
  size_t live_ = 0;
  size_t ended_ = 0;  // routines ended so far
};

}  // namespace eng
