#pragma once
// Owns every GameObject and runs the frame:
//   1. OnStart of components that became active, in execution order
//   2. fixed steps: bodies move, then volume enter / stay / leave
//   3. OnFrame
//   4. routines
//   5. tweens
//   6. deferred destruction
// Scene.cpp runs the frame; SceneObjects.cpp keeps the object table and makes objects and
// copies, SceneActivation.cpp switches them on and off, SceneDestruction.cpp removes them,
// and SceneSearch.cpp finds them.
#include "engine/core/FreeSlots.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <functional>
#include <map>
#include <typeindex>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class PhysicsWorld;
class NavWorld;
class Tweens;
class Input;
class AudioDevice;
class AdService;

class Scene : public ObjectTable {
public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new empty object (active) at the root or under `parent`. Its components' OnCreate
  // runs as they are added, once the object is active in the scene and the scene is live.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A copy of a template (any object, usually one under Templates()), with its children
  // and components. References inside the copied tree point at the copies.
  GameObject& Create(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  GameObject& Create(const GameObject& original, GameObject* parent = nullptr);

  // Destroyed at the end of this frame (with its children).
  void Destroy(GameObject& object);
  void Destroy(GameObject& object, float delaySeconds);
  // Destroyed at once: its handles read empty when this returns.
  void DestroyNow(GameObject& object);
  // Objects kept across loads survive Clear().
  void KeepAcrossLoads(GameObject& object);
  // Removes every object not kept across loads (the next scene's load follows).
  void Clear();

  // Components of active objects, in the order they were created.
  template <class T>
  T* FindFirst() const;
  template <class T>
  std::vector<T*> FindAll() const;
  std::vector<GameObject*> FindWithTag(std::string_view tag) const;
  GameObject* FindFirstWithTag(std::string_view tag) const;
  // Root-relative path of names ("Kitchen/Grill"), active or not; templates under "Templates/...".
  GameObject* FindPath(std::string_view path) const;
  const std::vector<GameObject*>& Roots() const { return roots_; }
  // Inactive holder of the scene's templates; objects under it never run.
  GameObject& Templates();

  // Runs one frame of `dt` seconds (scaled by the time scale).
  void Step(float dt);
  // Runs the OnCreate hooks of everything built so far and makes the scene live: from
  // here on, components run OnCreate as soon as they are added or activated.
  void Awake();
  bool IsLive() const { return live_; }
  void Pause(bool paused);
  void Quit();

  Time time;
  RoutineScheduler& Routines() { return routines_; }
  PhysicsWorld& Physics() { return *physics_; }
  NavWorld& Nav() { return *nav_; }
  Tweens& GetTweens() { return *tweens_; }
  Input& GetInput() { return *input_; }
  const Input& GetInput() const { return *input_; }
  // Sound output: a null device unless the app installs a real one.
  AudioDevice& Audio() { return *audio_; }
  void SetAudioDevice(std::shared_ptr<AudioDevice> device);
  // Advertising: set by the app (or a test); null until then.
  AdService* Ads() const { return ads_.get(); }
  void SetAdService(std::shared_ptr<AdService> ads) { ads_ = std::move(ads); }

  size_t ObjectCount() const { return objectCount_; }

private:
  friend class GameObject;
  friend class Transform;

  struct Slot {
    std::unique_ptr<GameObject> object;
  };

  // The object table.
  GameObject& NewObject(std::string name, GameObject* parent);
  GameObject& CloneTree(const GameObject& original, GameObject* parent, std::vector<std::pair<const GameObject*, GameObject*>>& map);
  void ComponentAdded(Component& c);
  // Activation: recomputes the object's (and its subtree's) active-in-scene and template state.
  void RefreshActive(GameObject& object);
  void RefreshActive(GameObject& object, bool parentActive, bool parentTemplate);
  void Activated(Component& c);
  void Deactivated(Component& c);
  void QueueStart(Component& c);
  // The frame: components run in execution order, then in creation order.
  static bool RunsBefore(const Component* a, const Component* b) {
    if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
    return a->sequence_ < b->sequence_;
  }
  void CompactFrameList();
  void RunStarts();
  void FixedSteps();
  void RunFrame();
  template <class F>
  void ForEachHooked(uint32_t hook, F&& f) const;
  // Destruction.
  void DestroyDue();
  void DestroyTree(GameObject& object);
  void Release(GameObject& object);

  // Every component by its exact type, in creation order, so finding the components of a
  // type looks at those types only. Which buckets a searched-for type covers (itself and
  // the types derived from it) is worked out once per bucket and kept; results are put in
  // creation order across buckets.
  struct TypeBucket {
    std::type_index type;
    std::vector<Component*> components;
  };
  struct TypeQuery {
    std::vector<const TypeBucket*> buckets;
    std::vector<int8_t> fits;  // per bucket: 1 covered, 0 not, -1 not known yet (empty so far)
    size_t unknown = 0;
  };
  const std::vector<const TypeBucket*>& BucketsOf(const std::type_info& type, bool (*fits)(Component*)) const;
  void Index(Component& c);
  void Unindex(Component& c);

  std::vector<std::unique_ptr<TypeBucket>> buckets_;
  std::map<std::type_index, TypeBucket*> bucketOf_;
  mutable std::map<std::type_index, TypeQuery> queries_;
  std::vector<Slot> slots_;
  FreeSlots freeSlots_;
  std::vector<GameObject*> roots_;
  size_t objectCount_ = 0;
  uint64_t nextSequence_ = 1;
  bool live_ = false;
  GameObject* templates_ = nullptr;

  // Frame list: components overriding OnFrame, sorted by (execution order, creation order).
  std::vector<Component*> frameList_;
  bool frameListDirty_ = false;
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyQueue_;  // objects marked destroying: alive until the end of the frame
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;  // freed at the end of the frame
  std::vector<Ref<GameObject>> keptAcrossLoads_;
  int stepping_ = 0;

  RoutineScheduler routines_{time};
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<NavWorld> nav_;
  std::unique_ptr<Tweens> tweens_;
  std::unique_ptr<Input> input_;
  std::shared_ptr<AudioDevice> audio_;
  std::shared_ptr<AdService> ads_;
  double fixedAccumulator_ = 0.0;
};

template <class T>
T* Scene::FindFirst() const {
  T* best = nullptr;
  uint64_t bestSequence = UINT64_MAX;
  for (const TypeBucket* bucket : BucketsOf(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
    for (Component* c : bucket->components)
      if (c->running_ && !c->owner_->destroying_) {
        if (c->sequence_ < bestSequence) {
          bestSequence = c->sequence_;
          best = static_cast<T*>(c);
        }
        break;  // buckets are in creation order: the first active one is the earliest
      }
  return best;
}

template <class T>
std::vector<T*> Scene::FindAll() const {
  std::vector<T*> out;
  for (const TypeBucket* bucket : BucketsOf(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
    for (Component* c : bucket->components)
      if (c->running_ && !c->owner_->destroying_) out.push_back(static_cast<T*>(c));
  if (out.size() > 1)
    std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->sequence_ < b->sequence_; });
  return out;
}

}  // namespace eng
