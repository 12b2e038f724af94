#pragma once
// An object of the scene: a name, a tag, an active flag, a transform and components.
// The scene owns every GameObject; hold them through Ref<GameObject>.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

namespace eng {

class Scene;
class ComponentType;
const ComponentType* FindComponentType(const std::type_info& type);

class GameObject {
public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // Own flag, and whether the object and all its parents are active.
  void SetActive(bool active);
  bool IsActive() const { return activeSelf_; }
  bool IsActiveInScene() const { return activeInScene_; }
  // Destroyed or waiting for the end-of-frame destruction.
  bool IsDestroying() const { return destroying_; }

  Transform transform{*this};

  template <class T>
  T* GetComponent() const {
    // The exact type first: a cheap test that answers most lookups.
    for (const auto& c : components_) {
      const Component& component = *c;
      if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
    }
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // On this object or any descendant (depth first), active or not.
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (GameObject* child : transform.Children())
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  Scene& GetScene() const { return *scene_; }
  // Path of names from the root, separated by '/'.
  std::string Path() const;

private:
  friend class Scene;
  friend class Transform;
  friend ObjectId IdOf(const GameObject&);

  GameObject(Scene& scene, uint32_t index, uint32_t generation, std::string name)
      : name_(std::move(name)), scene_(&scene), index_(index), generation_(generation) {}
  Component& Attach(std::unique_ptr<Component> component, Component::CloneFn clone, const ComponentType* type,
                    uint32_t hooks, int order);

  std::string name_;
  std::string tag_ = "Untagged";
  Scene* scene_;
  uint32_t index_;
  uint32_t generation_;
  bool activeSelf_ = true;
  bool activeInScene_ = false;
  bool isTemplate_ = false;   // lives under the scene's template holder: never runs
  bool destroying_ = false;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  int order = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) order = T::kExecutionOrder;
  return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...), &CloneComponent<T>,
                                FindComponentType(typeid(T)), HooksOf<T>(), order));
}

}  // namespace eng
