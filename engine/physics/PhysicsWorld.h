#pragma once
// Fixed-step physics of a scene: bodies move, solids push moving bodies out, and
// trigger pairs get enter, stay (each later step) and leave calls. A pair needs a
// trigger on one side and a body on one side. Deactivating or destroying either side
// ends the pair without a leave call.
#include "engine/core/MathUtil.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <vector>

namespace eng {

class Collider;
class Rigidbody;
class Scene;
struct WorldShape;

struct RayHit {
  Collider* collider = nullptr;
  Vec3 point{0.0f};
  float distance = 0.0f;
};

class PhysicsWorld {
public:
  explicit PhysicsWorld(Scene& scene) : scene_(scene) {}

  void Step(float dt);
  // Nearest collider along the ray within maxDistance; triggers count when asked.
  bool RayCast(Vec3 origin, Vec3 direction, float maxDistance, RayHit& hit, bool hitTriggers = true) const;
  // Colliders overlapping each other right now (any kind).
  static bool Overlap(const WorldShape& a, const WorldShape& b);
  size_t PairCount() const { return pairs_.size(); }

private:
  friend class Collider;
  friend class Rigidbody;

  struct Pair {
    uint64_t key;
    Ref<Collider> a, b;
  };

  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& b);
  void Remove(Rigidbody& b);
  void EndPairs(const Collider& c);
  void MoveBodies(float dt);
  void PushOut(Rigidbody& body);
  void UpdatePairs();
  void Dispatch(uint32_t hook, Collider& self, Collider& other);

  Scene& scene_;
  uint32_t nextId_ = 1;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Pair> pairs_;  // sorted by key
  struct Entry {
    float minX, maxX;
    Collider* collider;
    bool trigger, dynamic;
  };
  std::vector<Entry> entries_;  // scratch lists of a step, kept to reuse their memory
  std::vector<Pair> found_;
};

}  // namespace eng
