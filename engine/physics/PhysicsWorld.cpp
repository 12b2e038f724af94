// The physics world's lists of colliders and bodies, and the order of a fixed step.
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Rigidbody.h"

namespace eng {

void PhysicsWorld::Add(Collider& c) {
  c.state_.id = nextId_++;
  c.state_.listIndex = static_cast<int32_t>(colliders_.size());
  colliders_.push_back(&c);
}

void PhysicsWorld::Remove(Collider& c) {
  EndPairs(c);
  // Erasing the element would shift the others and make their listIndex wrong, so the slot is only
  // emptied.
  colliders_[c.state_.listIndex] = nullptr;
  ++colliderHoles_;
  if (c.state_.swept) {
    entries_[c.state_.entryIndex].collider = nullptr;
    c.state_.swept = false;
  }
}

void PhysicsWorld::Add(Rigidbody& b) {
  b.state_.listIndex = static_cast<int32_t>(bodies_.size());
  bodies_.push_back(&b);
}

void PhysicsWorld::Remove(Rigidbody& b) {
  bodies_[b.state_.listIndex] = nullptr;
  ++bodyHoles_;
}

template <class T>
void PhysicsWorld::CloseHoles(std::vector<T*>& list, size_t& holes) {
  // Compacts in place and keeps the order: A, null, C becomes A, C, and C's listIndex goes from 2
  // to 1.
  if (holes == 0) return;
  size_t kept = 0;
  for (T* item : list)
    if (item) {
      item->state_.listIndex = static_cast<int32_t>(kept);
      list[kept++] = item;
    }
  list.resize(kept);
  holes = 0;
}

void PhysicsWorld::Step(float dt) {
  // Both lists are closed up before anything moves; holes made later in this step stay until the
  // next one.
  CloseHoles(colliders_, colliderHoles_);
  CloseHoles(bodies_, bodyHoles_);
  MoveBodies(dt);
  UpdatePairs();
  if (afterStep_) afterStep_();
}

}  // namespace eng
