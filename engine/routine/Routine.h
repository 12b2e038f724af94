#pragma once
// Timed routines: coroutines owned by one component and resumed by the scene.
//
//   Routine BurgerMaker::SpawnBurgers() {
//     co_await Seconds{1.0f};   // game time, resumed at frame granularity
//     co_await NextFrame{};
//     co_await otherHandle;     // until that routine ends
//   }
//
// `Behaviour::StartRoutine` runs the first step at once and returns a handle; the handle is
// empty when the routine ended in that first step.
#include "engine/routine/Coroutine.h"

#include <cstdint>
#include <exception>

namespace eng {

class RoutineScheduler;

// Names one started routine and reads empty once that routine has ended (finished,
// stopped, or ended with its component's object), like a Ref: slot and generation in the
// scheduler that runs it. So a field that holds "the routine that runs" can be tested as is.
class RoutineHandle {
public:
  RoutineHandle() = default;

  explicit operator bool() const;
  bool operator==(const RoutineHandle&) const = default;
  void Reset() { *this = {}; }

private:
  friend class RoutineScheduler;
  RoutineHandle(const RoutineScheduler* scheduler, uint32_t index, uint32_t generation)
      : scheduler_(scheduler), index_(index), generation_(generation) {}

  const RoutineScheduler* scheduler_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

enum class RoutineWait : uint8_t { None, NextFrame, Seconds, Routine };

class Routine {
public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    RoutineWait wait = RoutineWait::None;
    uint64_t waitIssuedFrame = 0;
    double wakeTime = 0.0;
    RoutineHandle awaited;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine to its new owner (the scheduler).
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_ = nullptr;
};

// Waits until the next frame's routine pass.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Waits this many seconds of game time; resumes in the first frame at or after that time.
struct Seconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// `co_await handle` waits for another routine to end (no wait when it already has).
struct RoutineAwaiter {
  RoutineHandle target;
  bool await_ready() const noexcept { return !target; }
  bool await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline RoutineAwaiter operator co_await(RoutineHandle handle) noexcept { return {handle}; }

}  // namespace eng
