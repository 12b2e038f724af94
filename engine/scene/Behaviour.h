#pragma once
// The base of the game's components. Each hook is called only for the types that
// override it, so a component pays for what it uses.
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class Collider;

enum Hook : uint32_t {
  kHookCreate = 1u << 0,
  kHookStart = 1u << 1,
  kHookFrame = 1u << 2,
  kHookEnter = 1u << 3,
  kHookStay = 1u << 4,
  kHookLeave = 1u << 5,
  kHookPause = 1u << 6,
  kHookQuit = 1u << 7,
  kHookDestroyed = 1u << 8,
};

class Behaviour : public Component {
public:
  // Lower runs first in every pass of a frame; types without their own value run at 0.
  static constexpr int kExecutionOrder = 0;

  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnEnterVolume(Collider& other) { (void)other; }
  virtual void OnStayInVolume(Collider& other) { (void)other; }
  virtual void OnLeaveVolume(Collider& other) { (void)other; }
  virtual void OnPause(bool paused) { (void)paused; }
  virtual void OnQuit() {}
  virtual void OnDestroyed() {}

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRunning(RoutineHandle handle) const;

  const Time& GetTime() const;
  float DeltaTime() const { return GetTime().deltaTime; }

  // Whether every required field of this type (marked where its fields are registered) is
  // set. A level is refused without them; a component built by code reports each missing
  // one once and should stay idle. A type the registry does not know has none.
  bool HasRequiredFields() const;
  // Logs "<type> on '<object>' has no <what>" the first time this component meets that
  // reference missing, and nothing the times after.
  void ReportMissing(std::string_view what) const;
  // Logs `text` as an error the first time this component reports it: a problem of the
  // level is told once, not on every frame or save.
  void ErrorOnce(std::string text) const;

protected:
  Behaviour() = default;
  // Copies (from a template) start with no routines of their own.
  Behaviour(const Behaviour& other) : Component(other) {}

  void EngineDisable() override;

private:
  friend class RoutineScheduler;
  std::vector<RoutineHandle> routines_;
  mutable std::vector<std::string> reported_;  // the errors this component has told
};

// The hooks a concrete type overrides, found from the class that declares each one.
template <class T>
constexpr uint32_t HooksOf() {
  if constexpr (!std::is_base_of_v<Behaviour, T>) {
    return 0;
  } else {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnCreate), decltype(&Behaviour::OnCreate)>) m |= kHookCreate;
    if constexpr (!std::is_same_v<decltype(&T::OnStart), decltype(&Behaviour::OnStart)>) m |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), decltype(&Behaviour::OnFrame)>) m |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnEnterVolume), decltype(&Behaviour::OnEnterVolume)>) m |= kHookEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnStayInVolume), decltype(&Behaviour::OnStayInVolume)>) m |= kHookStay;
    if constexpr (!std::is_same_v<decltype(&T::OnLeaveVolume), decltype(&Behaviour::OnLeaveVolume)>) m |= kHookLeave;
    if constexpr (!std::is_same_v<decltype(&T::OnPause), decltype(&Behaviour::OnPause)>) m |= kHookPause;
    if constexpr (!std::is_same_v<decltype(&T::OnQuit), decltype(&Behaviour::OnQuit)>) m |= kHookQuit;
    if constexpr (!std::is_same_v<decltype(&T::OnDestroyed), decltype(&Behaviour::OnDestroyed)>) m |= kHookDestroyed;
    return m;
  }
}

}  // namespace eng
