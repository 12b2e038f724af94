// The scene's objects: slots in the object table, new objects, templates and their copies.
#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

// A slot's generation goes up by one here and once more in Release: the first object gets 1, its
// death makes it 2, the next object gets 3. A handle still holding 1 therefore reads empty.
GameObject& Scene::NewObject(std::string name, GameObject* parent) {
  const uint32_t index = freeSlots_.Take(slots_);
  if (generations_.size() < slots_.size()) generations_.push_back(0);
  const uint32_t generation = ++generations_[index];  // odd: live
  slots_[index].object.reset(new GameObject(*this, index, generation, std::move(name)));
  GameObject& o = *slots_[index].object;
  ++objectCount_;
  o.transform.parent_ = parent;
  (parent ? parent->transform.children_ : roots_).push_back(&o);
  o.isTemplate_ = parent && (parent->isTemplate_ || parent == templates_);
  return o;
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  GameObject& o = NewObject(std::move(name), parent);
  o.activeInScene_ = !o.isTemplate_ && (!parent || parent->activeInScene_);
  return o;
}

GameObject& Scene::Templates() {
  if (!templates_) {
    templates_ = &CreateObject("Templates");
    // The flags are set directly, as the holder has no components or children yet. It is not a
    // template itself; NewObject marks what is put under it.
    templates_->activeSelf_ = false;
    templates_->activeInScene_ = false;
    KeepAcrossLoads(*templates_);
  }
  return *templates_;
}

GameObject& Scene::CloneTree(const GameObject& original, GameObject* parent,
                             std::vector<std::pair<const GameObject*, GameObject*>>& map) {
  GameObject& copy = NewObject(original.name_, parent);
  copy.isTemplate_ = false;
  copy.activeInScene_ = false;  // activated once the whole tree is built
  copy.tag_ = original.tag_;
  copy.activeSelf_ = original.activeSelf_;
  copy.transform.localPosition_ = original.transform.localPosition_;
  copy.transform.localRotation_ = original.transform.localRotation_;
  copy.transform.localScale_ = original.transform.localScale_;
  map.emplace_back(&original, &copy);
  for (const auto& c : original.components_) {
    // A component with no clone function is left out silently, one whose clone comes back null is
    // logged; either way the rest of the tree is still copied.
    if (!c->clone_) continue;
    std::unique_ptr<Component> clone = c->clone_(*c);
    if (!clone) {
      Log::Error("Cannot copy component of object '{}': its type cannot be copied", original.Path());
      continue;
    }
    copy.Attach(std::move(clone), c->clone_, c->type_, c->hooks_, c->executionOrder_);
  }
  for (GameObject* child : original.transform.children_) CloneTree(*child, &copy, map);
  return copy;
}

GameObject& Scene::Create(const GameObject& original, GameObject* parent) {
  return Create(original, original.transform.localPosition_, original.transform.localRotation_, parent);
}

GameObject& Scene::Create(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  std::vector<std::pair<const GameObject*, GameObject*>> map;
  // Built at the root first, so copying an object under itself does not add to the child list
  // being walked.
  GameObject& root = CloneTree(original, nullptr, map);
  // References inside the copied tree point at the copies.
  const RefRemap remap{map};
  // Done while the copies are still inactive, so no creation hook sees a reference into the
  // original tree.
  for (auto& [from, to] : map)
    for (const auto& c : to->components_)
      if (c->type_) c->type_->RemapRefs(*c, remap);
  root.transform.SetParent(parent, false);
  root.transform.SetPosition(position);
  root.transform.SetRotation(rotation);
  // SetParent returns at once for a null parent, so this call is what switches on a copy that
  // stays at the root.
  RefreshActive(root);
  return root;
}

// Numbering and indexing happen together, which keeps each type bucket in creation order;
// FindFirst relies on that. Activation comes last because it may run OnCreate.
void Scene::ComponentAdded(Component& c) {
  c.sequence_ = nextSequence_++;
  Index(c);
  c.EngineAttach();
  if (c.owner_->activeInScene_) Activated(c);
}

}  // namespace eng
