/*
 * Passes a component's routine calls and clock reads on to its scene, and logs setup problems once
 * each. Routines start only while the owner is active, and disabling stops those still listed, so
 * a routine's life follows the object's active state. Missing fields go from the registered field
 * list through one message builder to a per-component list of texts already logged.
 */
#include "engine/scene/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace eng {

namespace {

// The class name without its namespace ("PlayerMovement"), as the scene file names it.
std::string ClassName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so it must be released with free, not delete.
  const std::unique_ptr<char, decltype(&std::free)> full(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  std::string name = status == 0 && full ? full.get() : type.name();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!Owner().IsActiveInScene()) {
    Log::Error("Routine not started: object '{}' is inactive", Owner().Path());
    return {};
  }
  return GetScene().Routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { GetScene().Routines().Stop(this, handle); }

void Behaviour::StopAllRoutines() { GetScene().Routines().StopAll(this); }

bool Behaviour::IsRunning(RoutineHandle handle) const { return GetScene().Routines().IsRunning(handle); }

const Time& Behaviour::GetTime() const { return GetScene().time; }

bool Behaviour::HasRequiredFields() const {
  if (!Type()) return true;
  // The loop goes on past the first gap, so one call reports every empty required field.
  bool all = true;
  for (const FieldInfo& field : Type()->Fields()) {
    // Required() must be tested first: isSet is an empty function for optional fields, and calling
    // it would throw.
    if (!field.Required() || field.isSet(*this)) continue;
    ReportMissing(field.name);
    all = false;
  }
  return all;
}

void Behaviour::ReportMissing(std::string_view what) const {
  ErrorOnce(fmt::format("{} on '{}' has no {}", Type() ? Type()->Name() : ClassName(typeid(*this)), Owner().Path(), what));
}

void Behaviour::ErrorOnce(std::string text) const {
  for (const std::string& seen : reported_)
    if (seen == text) return;
  Log::Error("{}", text);
  reported_.push_back(std::move(text));
}

void Behaviour::EngineDisable() {
  if (!routines_.empty()) StopAllRoutines();
}

}  // namespace eng
