#pragma once
// Gives each saved record to the first active component of its kind on an object of the
// record's name that no earlier record has reached (a pay point, a money pile); a record
// that finds none is warned about, with why: the scene has no such object, has one that
// is switched off, or gave each one to an earlier record.
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/persistence/SaveWarnings.h"
#include "game/persistence/SavedRecord.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game {

namespace restore_by_name {

// The first of `candidates` on an object named `name`, taken out of the list so that a
// second record of the same name goes to the next one.
template <class T>
T* Take(std::vector<T*>& candidates, const std::string& name) {
  const auto it = std::find_if(candidates.begin(), candidates.end(),
                               [&](const T* c) { return c && c->Owner().Name() == name; });
  if (it == candidates.end()) return nullptr;
  T* found = *it;
  *it = nullptr;
  return found;
}

// Whether `object` or one below it is named `name`, is switched off and holds a `T`.
template <class T>
bool SwitchedOffIn(const eng::GameObject& object, const std::string& name) {
  if (object.Name() == name && !object.IsActiveInScene() && object.GetComponent<T>()) return true;
  for (const eng::GameObject* child : object.transform.Children())
    if (SwitchedOffIn<T>(*child, name)) return true;
  return false;
}

template <class T>
std::string WhyNotRestored(const eng::Scene& scene, const std::string& name, const std::vector<T*>& all) {
  const eng::GameObject* templates = scene.FindPath("Templates");  // copies to be, never switched on
  for (const eng::GameObject* root : scene.Roots())
    if (root != templates && SwitchedOffIn<T>(*root, name)) return "is switched off in the scene";
  const bool named = std::any_of(all.begin(), all.end(), [&](const T* c) { return c->Owner().Name() == name; });
  return named ? "is given more than once" : "is not in the scene";
}

}  // namespace restore_by_name

// Gives each of `records` to one of `all` (the scene's active ones, in order) with
// `restore`; the others are warned about as records of `kind` with `notRestored` (a
// format of the name and why).
template <class T, class Restore>
void RestoreByName(const eng::Scene& scene, const std::vector<T*>& all, const std::vector<SavedRecord>& records,
                   const char* kind, const char* notRestored, Restore&& restore) {
  std::vector<T*> untaken = all;
  PassedOver passedOver(kind);
  for (const SavedRecord& record : records) {
    if (T* taker = restore_by_name::Take(untaken, record.name)) {
      restore(*taker, record);
    } else {
      passedOver.Warn(notRestored, Shown(record.name), restore_by_name::WhyNotRestored(scene, record.name, all));
    }
  }
}

}  // namespace game
