#pragma once
// Fixed-step physics of a scene: bodies move, solids push moving bodies out, and
// trigger pairs get enter, stay (each later step) and leave calls. A pair needs a
// trigger on one side and a body on one side. Deactivating or destroying either side
// ends the pair without a leave call.
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SpatialHash.h"
#include "engine/scene/Ref.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Collider;
class Rigidbody;
class Scene;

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
  size_t PairCount() const { return pairs_.size() - endedPairs_; }
  // Whether the two colliders are a pair now (either order).
  bool IsPaired(const Collider& a, const Collider& b) const;

  // Runs at the end of every fixed step, after the volume calls.
  void SetAfterStep(std::function<void()> afterStep) { afterStep_ = std::move(afterStep); }

  // A disagreement between the pairs of the last step and the overlaps of that step's
  // shapes, tested two by two without the broad phase.
  struct PairFault {
    enum class Kind { Missing, Unexpected, Repeated };
    Kind kind;
    const Collider* a;
    const Collider* b;
  };
  // Only colliders that can still pair are looked at: a call that deactivated one has
  // ended its pairs on purpose.
  std::vector<PairFault> AuditPairs() const;

private:
  friend class Collider;
  friend class Rigidbody;

  struct Pair {
    uint64_t key;
    Ref<Collider> a, b;
  };
  // Beside each pair of pairs_: the next pair of each side (a collider's pairs are a list
  // through these, so ending them costs only their number), and whether it has ended.
  struct PairLinks {
    int32_t next[2];
    bool ended;
  };

  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(Rigidbody& b);
  void Remove(Rigidbody& b);
  void EndPairs(const Collider& c);
  void LinkPairs();
  bool IsEnded(size_t pair) const { return links_[pair].ended; }
  // Removed colliders and bodies leave a hole in their list until the next step closes it.
  template <class T>
  static void CloseHoles(std::vector<T*>& list, size_t& holes);
  void MoveBodies(float dt);
  void PushOut(Rigidbody& body);
  // The pairs of this step: the colliders that can pair with their shapes, the pairs among
  // them, and the enter, stay and leave calls against the pairs of the last step.
  void UpdatePairs();
  void SweepEntries();
  void FindPairs();
  void ReportChanges();
  void Dispatch(uint32_t hook, Collider& self, Collider& other);
  static uint64_t PairKey(const Collider& a, const Collider& b) {
    const uint32_t lo = std::min(a.Id(), b.Id()), hi = std::max(a.Id(), b.Id());
    return (uint64_t(lo) << 32) | hi;
  }
  static bool CanPair(const Collider& c) { return c.IsActiveInScene() && (c.isTrigger || c.Body() != nullptr); }

  Scene& scene_;
  std::function<void()> afterStep_;
  uint32_t nextId_ = 1;
  std::vector<Collider*> colliders_;  // in the order they came, with holes
  std::vector<Rigidbody*> bodies_;
  size_t colliderHoles_ = 0, bodyHoles_ = 0;
  std::vector<Pair> pairs_;  // sorted by key; ended pairs stay until the next step
  std::vector<PairLinks> links_;
  size_t endedPairs_ = 0;
  uint64_t pairsBuilt_ = 0;  // counts the times pairs_ was rebuilt
  // Colliders that can take part in a pair, with their shapes of this step.
  struct Entry {
    Collider* collider;
    Ref<Collider> ref;
    WorldShape shape;
    bool trigger, dynamic;
  };
  std::vector<Entry> entries_;
  // The broad phase, and the bounds of each entry for it.
  SpatialHash grid_;
  std::vector<SpatialHash::Bounds> bounds_;
  // Scratch lists of a step, kept to reuse their memory.
  std::vector<Pair> found_, previous_;
  std::vector<PairLinks> previousLinks_;
  std::vector<const Pair*> left_;
  std::vector<uint32_t> entered_, stayed_;  // indices into pairs_
};

}  // namespace eng
