#pragma once
// What the engine keeps about one component instance while it runs: registrations,
// caches, what plays, what is held. A copy of the component (Scene::Create copying an
// object, live or template) starts from a fresh value rather than taking over the
// original's, which would describe the original and not the copy.
namespace eng {

template <class T>
struct InstanceState : T {
  InstanceState() = default;
  InstanceState(const InstanceState&) : T() {}
  InstanceState& operator=(const InstanceState&) = delete;
};

}  // namespace eng
