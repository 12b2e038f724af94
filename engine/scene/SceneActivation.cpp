// Objects and components coming on and going off in the scene, and the scene going live:
// which hooks run, and when a component's start is queued.
#include "engine/scene/Scene.h"

#include <algorithm>

namespace eng {

void Scene::RefreshActive(GameObject& object) {
  GameObject* p = object.transform.parent_;
  RefreshActive(object, p ? p->activeInScene_ : true, p && (p->isTemplate_ || p == templates_));
}

void Scene::RefreshActive(GameObject& object, bool parentActive, bool parentTemplate) {
  if (object.destroying_ && !object.activeInScene_) return;
  object.isTemplate_ = parentTemplate;
  const bool active = object.activeSelf_ && parentActive && !parentTemplate;
  if (active != object.activeInScene_) {
    object.activeInScene_ = active;
    // Hooks may add components or children: walk by index over what is there now.
    const size_t count = object.components_.size();
    for (size_t i = 0; i < count && i < object.components_.size(); ++i) {
      Component& c = *object.components_[i];
      if (object.activeInScene_ != active) break;  // a hook flipped the object again
      active ? Activated(c) : Deactivated(c);
    }
  }
  const bool childTemplate = object.isTemplate_ || &object == templates_;
  const std::vector<GameObject*> children = object.transform.children_;
  for (GameObject* child : children) RefreshActive(*child, object.activeInScene_, childTemplate);
}

void Scene::Activated(Component& c) {
  c.running_ = true;
  if (!live_) {
    c.EngineEnable();
    return;
  }
  if (!c.created_) {
    c.created_ = true;
    if (c.hooks_ & kHookCreate) static_cast<Behaviour&>(c).OnCreate();
    if (!c.owner_->activeInScene_ || c.destroyed_) {
      c.running_ = c.owner_->activeInScene_ && !c.destroyed_;
      return;
    }
  }
  c.EngineEnable();
  if (!c.started_) QueueStart(c);
}

void Scene::Deactivated(Component& c) {
  c.running_ = false;
  c.EngineDisable();
}

void Scene::QueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

void Scene::Awake() {
  if (live_) return;
  live_ = true;
  std::vector<Component*> all;
  for (auto& slot : slots_)
    if (slot.object && slot.object->activeInScene_)
      for (auto& c : slot.object->components_) all.push_back(c.get());
  std::stable_sort(all.begin(), all.end(), RunsBefore);
  // Creation hooks first, all of them; starts follow in the first frame.
  for (Component* c : all) {
    if (c->destroyed_ || c->created_ || !c->owner_->activeInScene_) continue;
    c->created_ = true;
    if (c->hooks_ & kHookCreate) static_cast<Behaviour*>(c)->OnCreate();
  }
  for (Component* c : all)
    if (!c->destroyed_ && c->owner_->activeInScene_ && !c->started_) QueueStart(*c);
}

}  // namespace eng
