#pragma once
// Position, rotation and scale of a GameObject, relative to its parent.
#include "engine/core/MathUtil.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

class Transform {
public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++version_;
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = q;
    ++version_;
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    ++version_;
  }

  // World space.
  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 LossyScale() const;
  Vec3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerDegrees(degrees)); }
  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  // Local to world, and back.
  Mat4 LocalToWorld() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void Rotate(Vec3 eulerDegrees);  // about the object's own axes

  // Changes whenever this object's placement in the world may have changed (its own
  // transform, a parent's, or its parent). Lets callers keep world-space results.
  uint64_t WorldVersion() const;

  GameObject* Parent() const { return parent_; }
  // Re-parents; with keepWorld the object stays where it is in the world.
  void SetParent(GameObject* parent, bool keepWorld = true);
  const std::vector<GameObject*>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  GameObject* Child(size_t i) const { return children_[i]; }
  // Direct child by name, or a path of names separated by '/'.
  GameObject* Find(std::string_view path) const { return FindAmong(children_, path); }
  // The first of `objects` (or of their descendants) that a path of names fits.
  static GameObject* FindAmong(const std::vector<GameObject*>& objects, std::string_view path);
  bool IsChildOf(const GameObject& ancestor) const;

private:
  friend class Scene;
  friend class GameObject;

  GameObject* owner_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_ = IdentityQuat();
  Vec3 localScale_{1.0f};
  uint32_t version_ = 0;  // counts changes to the three above and to the parent
};

}  // namespace eng
