// Destruction: at the end of the frame, after a delay or at once, whole trees with their
// hooks; and what a load keeps.
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

void Scene::Destroy(GameObject& object) {
  if (object.destroying_) return;
  object.destroying_ = true;
  destroyQueue_.push_back(&object);
}

void Scene::Destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds <= 0.0f) return Destroy(object);
  delayedDestroy_.push_back({Ref<GameObject>(object), time.time + delaySeconds});
}

void Scene::DestroyNow(GameObject& object) {
  if (!IsAlive(object.index_, object.generation_)) return;
  DestroyTree(object);
}

void Scene::DestroyDue() {
  for (size_t i = 0; i < delayedDestroy_.size();) {
    if (time.time + 1e-5 >= delayedDestroy_[i].at) {
      if (auto* o = delayedDestroy_[i].object.Get()) Destroy(*o);
      delayedDestroy_[i] = delayedDestroy_.back();
      delayedDestroy_.pop_back();
    } else {
      ++i;
    }
  }
  // OnDestroyed may destroy more objects: keep going until the queue is empty.
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(destroyQueue_);
    for (GameObject* o : batch)
      if (IsAlive(o->index_, o->generation_)) DestroyTree(*o);
  }
}

void Scene::DestroyTree(GameObject& object) {
  object.destroying_ = true;
  const std::vector<GameObject*> children = object.transform.children_;
  for (GameObject* child : children)
    if (IsAlive(child->index_, child->generation_)) DestroyTree(*child);
  if (object.activeInScene_) {
    object.activeInScene_ = false;
    for (auto& c : object.components_) Deactivated(*c);
  }
  for (auto& c : object.components_)
    if (c->created_ && (c->hooks_ & kHookDestroyed)) static_cast<Behaviour&>(*c).OnDestroyed();
  for (auto& c : object.components_) c->EngineDetach();
  Release(object);
}

void Scene::Release(GameObject& object) {
  auto& siblings = object.transform.parent_ ? object.transform.parent_->transform.children_ : roots_;
  // From the back: tearing a scene down releases the newest objects first.
  if (auto it = std::find(siblings.rbegin(), siblings.rend(), &object); it != siblings.rend())
    siblings.erase(std::next(it).base());
  for (auto& c : object.components_) {
    c->destroyed_ = true;
    Unindex(*c);
    if (c->startQueued_) startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c.get()), startQueue_.end());
    if ((c->hooks_ & kHookFrame) && c->started_) {
      auto at = std::lower_bound(frameList_.begin(), frameList_.end(), c.get(), [](const Component* x, const Component* y) {
        return x && RunsBefore(x, y);
      });
      // Nulled entries may sit in the way of the binary search: fall back to a scan.
      if (at == frameList_.end() || *at != c.get()) at = std::find(frameList_.begin(), frameList_.end(), c.get());
      if (at != frameList_.end()) {
        *at = nullptr;
        frameListDirty_ = true;
      }
    }
  }
  if (&object == templates_) templates_ = nullptr;
  const uint32_t index = object.index_;
  ++generations_[index];  // even: dead
  freeSlots_.Free(index);
  --objectCount_;
  graveyard_.push_back(std::move(slots_[index].object));
  if (!stepping_ && !live_) graveyard_.clear();
}

void Scene::KeepAcrossLoads(GameObject& object) {
  if (object.transform.parent_) object.transform.SetParent(nullptr, true);
  keptAcrossLoads_.push_back(Ref<GameObject>(object));
}

void Scene::Clear() {
  const std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots) {
    bool kept = false;
    for (auto& k : keptAcrossLoads_) kept |= k.Get() == root;
    if (!kept && IsAlive(root->index_, root->generation_)) DestroyTree(*root);
  }
}

}  // namespace eng
