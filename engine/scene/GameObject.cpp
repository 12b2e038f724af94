/*
 * Keeps an object's own state and tells its scene when the active flag changes or a component is
 * attached.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace eng {

ObjectId IdOf(const GameObject& object) { return {object.scene_, object.index_, object.generation_}; }

const ComponentType* FindComponentType(const std::type_info& type) { return ComponentRegistry::Instance().Find(type); }

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->RefreshActive(*this);
}

std::string GameObject::Path() const {
  std::string path = name_;
  // Walks up, prepending each parent's name: Grill under Kitchen gives "Kitchen/Grill".
  for (GameObject* p = transform.Parent(); p; p = p->transform.Parent()) path = p->name_ + "/" + path;
  return path;
}

Component& GameObject::Attach(std::unique_ptr<Component> component, Component::CloneFn clone, const ComponentType* type,
                              uint32_t hooks, int order) {
  // This reference outlives the move below, since only ownership moves. The bookkeeping is filled
  // in before ComponentAdded, so the scene receives a component with its owner, hooks and order
  // set.
  Component& c = *component;
  c.owner_ = this;
  c.clone_ = clone;
  c.type_ = type;
  c.hooks_ = hooks;
  c.executionOrder_ = order;
  components_.push_back(std::move(component));
  scene_->ComponentAdded(c);
  return c;
}

}  // namespace eng
