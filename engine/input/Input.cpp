/*
 * Keeps the list of touches that a frame's code reads, and carries each from its press through
 * AfterFrame, which drops it once ended.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace eng {

Touch* Input::Find(int id) {
  // Skips ended touches, so an id pressed again in the same frame gets a new entry.
  for (auto& t : touches_)
    if (t.id == id && t.phase != TouchPhase::Ended) return &t;
  return nullptr;
}

void Input::Press(int id, Vec2 position) {
  if (Touch* t = Find(id)) {
    t->position = position;
    return;
  }
  touches_.push_back({id, position, TouchPhase::Began});
}

void Input::Move(int id, Vec2 position) {
  if (Touch* t = Find(id)) {
    t->position = position;
    // A touch that begins and moves within one frame stays Began, so its start is not missed.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  }
}

void Input::Release(int id) {
  if (Touch* t = Find(id)) t->phase = TouchPhase::Ended;
}

void Input::AfterFrame() {
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase == TouchPhase::Ended; }),
                 touches_.end());
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

}  // namespace eng
