#include "engine/routine/RoutineScheduler.h"

#include "engine/scene/Behaviour.h"

namespace eng {

namespace {
// Frame-granular waits compare float durations against the game clock; allow for the
// rounding of a duration such as 0.05 s against three 1/60 s frames.
constexpr double kWakeTolerance = 1e-5;
}  // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = RoutineWait::NextFrame;
  p.waitIssuedFrame = p.scheduler->Frame();
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = RoutineWait::Seconds;
  p.waitIssuedFrame = p.scheduler->Frame();
  p.wakeTime = p.scheduler->Now() + static_cast<double>(seconds);
}

bool RoutineAwaiter::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  if (!p.scheduler->IsRunning(target)) return false;
  p.wait = RoutineWait::Routine;
  p.waitIssuedFrame = p.scheduler->Frame();
  p.awaited = target;
  return true;
}

RoutineHandle::operator bool() const { return scheduler_ && scheduler_->IsRunning(*this); }

RoutineScheduler::~RoutineScheduler() {
  for (auto& slot : slots_)
    if (slot.live) slot.frame.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  Routine::Handle frame = routine.Release();
  if (!frame) return {};
  const uint32_t index = freeSlots_.Take(slots_);
  Slot& slot = slots_[index];
  slot.frame = frame;
  slot.owner = owner;
  slot.generation = slot.generation + 1;
  slot.live = true;
  slot.running = false;
  slot.stopRequested = false;
  frame.promise().scheduler = this;
  ++live_;
  const RoutineHandle handle(this, index, slot.generation);
  order_.push_back(handle);
  if (owner) {
    // Drop the handles of ended routines now and then, so the list stays short.
    auto& own = owner->routines_;
    if (own.size() >= 8 && (own.size() & (own.size() - 1)) == 0)
      std::erase_if(own, [this](RoutineHandle h) { return !IsRunning(h); });
    own.push_back(handle);
  }

  Resume(index);
  return IsRunning(handle) ? handle : RoutineHandle{};
}

void RoutineScheduler::Stop(const Behaviour* owner, RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  Slot& slot = slots_[handle.index_];
  if (slot.owner != owner) return;
  if (slot.running) {
    slot.stopRequested = true;
  } else {
    Free(handle.index_);
  }
}

void RoutineScheduler::StopAll(Behaviour* owner) {
  if (!owner) return;
  // Stopping may destroy frames whose locals end other routines; take the list first.
  std::vector<RoutineHandle> handles;
  handles.swap(owner->routines_);
  for (RoutineHandle h : handles) Stop(owner, h);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (handle.scheduler_ != this || handle.index_ >= slots_.size()) return false;
  const Slot& slot = slots_[handle.index_];
  return slot.live && slot.generation == handle.generation_ && !slot.stopRequested;
}

bool RoutineScheduler::Due(const Routine::promise_type& p) const {
  switch (p.wait) {
    case RoutineWait::None: return true;
    case RoutineWait::NextFrame: return Frame() > p.waitIssuedFrame;
    case RoutineWait::Seconds: return Frame() > p.waitIssuedFrame && Now() + kWakeTolerance >= p.wakeTime;
    case RoutineWait::Routine: return !IsRunning(p.awaited);
  }
  return true;
}

void RoutineScheduler::ResumeDue() {
  const size_t count = order_.size();
  const size_t endedBefore = ended_;
  for (size_t i = 0; i < count; ++i) {
    const RoutineHandle h = order_[i];
    if (!IsRunning(h) || slots_[h.index_].running) continue;
    if (Due(slots_[h.index_].frame.promise())) Resume(h.index_);
  }
  // A routine waiting for another goes on in the frame that one ends, even when it was
  // looked at earlier in the pass.
  for (size_t seen = endedBefore; seen != ended_;) {
    seen = ended_;
    for (size_t i = 0; i < order_.size(); ++i) {
      const RoutineHandle h = order_[i];
      if (!IsRunning(h) || slots_[h.index_].running) continue;
      const auto& p = slots_[h.index_].frame.promise();
      if (p.wait == RoutineWait::Routine && Due(p)) Resume(h.index_);
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < order_.size(); ++i) {
    const RoutineHandle h = order_[i];
    if (h.index_ < slots_.size() && slots_[h.index_].live && slots_[h.index_].generation == h.generation_) order_[kept++] = h;
  }
  order_.resize(kept);
}

void RoutineScheduler::Resume(uint32_t index) {
  slots_[index].running = true;
  Routine::Handle frame = slots_[index].frame;
  frame.promise().wait = RoutineWait::None;
  frame.resume();
  // `slots_` may have grown while the step ran: index again.
  slots_[index].running = false;
  if (frame.done() || slots_[index].stopRequested) Free(index);
}

void RoutineScheduler::Free(uint32_t index) {
  Slot& slot = slots_[index];
  if (!slot.live) return;
  Routine::Handle frame = slot.frame;
  slot.live = false;
  slot.running = false;
  slot.stopRequested = false;
  slot.frame = nullptr;
  slot.owner = nullptr;
  freeSlots_.Free(index);
  --live_;
  ++ended_;
  // Destroying the frame runs the destructors of its locals, which may touch the scheduler.
  frame.destroy();
}

}  // namespace eng

