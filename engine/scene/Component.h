#pragma once
// The base of everything attached to a GameObject: engine parts (colliders, bodies,
// audio sources, UI models) and the game's behaviours.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace eng {

class GameObject;
class Scene;
class Transform;

class ComponentType;

class Component {
public:
  using CloneFn = std::unique_ptr<Component> (*)(const Component&);

  virtual ~Component() = default;

  GameObject& Owner() const { return *owner_; }
  Transform& OwnerTransform() const;
  Scene& GetScene() const;
  // The registered type (scene-file name, fields), or null for unregistered types.
  const ComponentType* Type() const { return type_; }

  template <class T>
  T* GetComponent() const;

  uint32_t Hooks() const { return hooks_; }
  // Whether the component's object is active in the scene (kept on the component, so hot
  // loops need not look at the object).
  bool IsActiveInScene() const { return running_; }
  bool IsCreated() const { return created_; }
  bool IsDestroyed() const { return destroyed_; }

protected:
  Component() = default;
  // A copy is a new component: it takes over none of the original's bookkeeping (its
  // object, whether it was created, started or is running); attaching it sets that up.
  Component(const Component&) {}
  Component& operator=(const Component&) = delete;

  // Engine parts hook in here: the object became active or inactive in the scene, or is
  // about to be destroyed. Game behaviours use the Behaviour hooks instead.
  virtual void EngineEnable() {}
  virtual void EngineDisable() {}
  virtual void EngineAttach() {}
  virtual void EngineDetach() {}

private:
  friend class GameObject;
  friend class Scene;

  GameObject* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  CloneFn clone_ = nullptr;
  uint32_t hooks_ = 0;       // which Behaviour hooks the concrete type overrides
  int executionOrder_ = 0;   // per-type priority: lower runs first
  uint64_t sequence_ = 0;    // creation order, breaks ties in execution order
  bool created_ = false;     // OnCreate has run
  bool started_ = false;     // OnStart has run
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool running_ = false;     // its object is active in the scene (the frame loop reads this)
  bool indexed_ = false;     // listed in the scene's index by type
};

// Copies a component for a template's copy; null for types that cannot be copied.
template <class T>
std::unique_ptr<Component> CloneComponent(const Component& c) {
  if constexpr (std::is_copy_constructible_v<T>) {
    return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
  } else {
    return nullptr;
  }
}

}  // namespace eng
