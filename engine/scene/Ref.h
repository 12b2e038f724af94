#pragma once
// Handles to objects and components that read empty once their object is destroyed.
// A handle names its object by slot and generation in the scene's object table, so a
// destroyed (or reused) slot never hands out a dangling pointer.
#include <cassert>
#include <cstdint>
#include <vector>

namespace eng {

class GameObject;

// The liveness part of the scene's object table; handles only ever read it.
class ObjectTable {
public:
  bool IsAlive(uint32_t index, uint32_t generation) const {
    return index < generations_.size() && generations_[index] == generation && generation != 0;
  }

protected:
  std::vector<uint32_t> generations_;  // odd while the slot holds a live object
};

// Filled in by GameObject (it knows its own slot); kept out of line to avoid a cycle.
struct ObjectId {
  const ObjectTable* table = nullptr;
  uint32_t index = 0;
  uint32_t generation = 0;
};
ObjectId IdOf(const GameObject& object);

template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // From a live object or component (GameObject, or any component type).
  Ref(T* target) {
    if (target) {
      id_ = IdOf(OwnerOf(*target));
      ptr_ = target;
    }
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : id_(other.Id()), ptr_(other.Unchecked()) {}

  explicit operator bool() const { return ptr_ && id_.table->IsAlive(id_.index, id_.generation); }
  T* Get() const { return *this ? ptr_ : nullptr; }
  T* operator->() const {
    assert(*this && "use of an empty Ref");
    return ptr_;
  }
  T& operator*() const {
    assert(*this && "use of an empty Ref");
    return *ptr_;
  }
  void Reset() { *this = Ref(); }

  // Same target, whether or not it still lives.
  bool operator==(const Ref& other) const { return ptr_ == other.ptr_ && id_.generation == other.id_.generation; }
  bool operator==(const T* other) const { return Get() == other; }

  const ObjectId& Id() const { return id_; }
  T* Unchecked() const { return ptr_; }

private:
  static const GameObject& OwnerOf(const GameObject& o) { return o; }
  template <class C>
  static const GameObject& OwnerOf(const C& c) { return c.Owner(); }

  ObjectId id_;
  T* ptr_ = nullptr;
};

}  // namespace eng
