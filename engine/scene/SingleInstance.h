#pragma once
// A component that serves the whole process through a static handle of its type: the
// first live one serves and outlives loads of another scene, and a second one removes
// its own object at creation.
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

namespace eng {

// At creation: true when `self` serves from now on; false when another one already
// does, and `self`'s object is on its way out.
template <class T>
bool ServeAsInstance(Ref<T>& instance, T& self) {
  if (instance && instance.Get() != &self) {
    self.GetScene().Destroy(self.Owner());
    return false;
  }
  instance = &self;
  self.GetScene().KeepAcrossLoads(self.Owner());
  return true;
}

// When destroyed: the handle empties if `self` was the one serving.
template <class T>
void StopServingAsInstance(Ref<T>& instance, const T& self) {
  if (instance.Unchecked() == &self) instance.Reset();
}

}  // namespace eng
