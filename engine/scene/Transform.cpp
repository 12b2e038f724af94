/*
 * Keeps an object's place, turn and scale relative to its parent and works out world values by
 * recursing up the parent chain. World setters go the other way, turning the value into the
 * parent's space before storing it. SetParent also moves the object between child lists, or the
 * scene's root list, and has the scene recompute what is active.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

Mat4 Transform::LocalToWorld() const {
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  return parent_ ? parent_->transform.LocalToWorld() * local : local;
}

Vec3 Transform::Position() const {
  return parent_ ? parent_->transform.TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->transform.InverseTransformPoint(p) : p); }

Quat Transform::Rotation() const { return parent_ ? parent_->transform.Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quat q) {
  // Takes the parent's turn off the left: a world turn equal to the parent's gives no local turn.
  // Normalizing stops rounding errors from building up.
  SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->transform.Rotation()) * q) : q);
}

// Mixes the version and address of this transform and each ancestor, so a version change higher up
// shows here too. Stamps are only good for testing equality; a later one may be smaller.
uint64_t Transform::WorldVersion() const {
  uint64_t stamp = 0;
  for (const Transform* t = this; t; t = t->parent_ ? &t->parent_->transform : nullptr)
    stamp = stamp * 0x100000001B3ull + t->version_ + reinterpret_cast<uintptr_t>(t);
  return stamp;
}

Vec3 Transform::LossyScale() const { return parent_ ? parent_->transform.LossyScale() * localScale_ : localScale_; }

// Points go up (and down) the parent chain one level at a time: scale, turn, move. This
// is much cheaper than building and inverting the whole matrix, and it is on hot paths
// (every collider's world shape in every physics step).
Vec3 Transform::TransformPoint(Vec3 local) const {
  const Vec3 p = localRotation_ * (local * localScale_) + localPosition_;
  return parent_ ? parent_->transform.TransformPoint(p) : p;
}

// Undoes TransformPoint from the root down: move, turn, then scale. Unturned at x 5 with scale 2,
// local 1 goes to world 7, and 7 comes back as (7 - 5) / 2 = 1. An axis of zero scale gives 0
// instead of dividing by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Vec3 p = parent_ ? parent_->transform.InverseTransformPoint(world) : world;
  const Vec3 unrotated = glm::inverse(localRotation_) * (p - localPosition_);
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y), safeDiv(unrotated.z, localScale_.z)};
}

void Transform::Rotate(Vec3 eulerDegrees) { SetLocalRotation(glm::normalize(localRotation_ * EulerDegrees(eulerDegrees))); }

void Transform::SetParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == owner_) return;
  if (parent && parent->transform.IsChildOf(*owner_)) return;  // would make a cycle
  // World values are read before parent_ changes, since they are computed through it.
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();
  Scene& scene = owner_->GetScene();
  auto& oldList = parent_ ? parent_->transform.children_ : scene.roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), owner_), oldList.end());
  parent_ = parent;
  ++version_;
  (parent_ ? parent_->transform.children_ : scene.roots_).push_back(owner_);
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // World scale 2 under a parent of scale 4 becomes local 0.5; a zero parent axis gives 0.
    const Vec3 ps = parent_ ? parent_->transform.LossyScale() : Vec3(1.0f);
    SetLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0));
  }
  // The new parent may be inactive or a template, so activation hooks can run before this returns.
  scene.RefreshActive(*owner_);
}

// Names need not be unique: if the first "Kitchen" has no "Grill", the search goes on to the next
// "Kitchen".
GameObject* Transform::FindAmong(const std::vector<GameObject*>& objects, std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (GameObject* object : objects) {
    if (object->Name() != head) continue;
    if (slash == std::string_view::npos) return object;
    if (GameObject* found = FindAmong(object->transform.children_, path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool Transform::IsChildOf(const GameObject& ancestor) const {
  for (GameObject* p = parent_; p; p = p->transform.parent_)
    if (p == &ancestor) return true;
  return false;
}

}  // namespace eng
