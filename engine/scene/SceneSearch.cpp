// Finding objects and components: the index of components by type, paths and tags.
#include "engine/scene/Scene.h"

namespace eng {

void Scene::Index(Component& c) {
  const std::type_index type(typeid(c));
  TypeBucket*& bucket = bucketOf_[type];
  if (!bucket) {
    buckets_.push_back(std::make_unique<TypeBucket>(TypeBucket{type, {}}));
    bucket = buckets_.back().get();
  }
  bucket->components.push_back(&c);
  c.indexed_ = true;
}

void Scene::Unindex(Component& c) {
  if (!c.indexed_) return;
  c.indexed_ = false;
  auto& list = bucketOf_.at(std::type_index(typeid(c)))->components;
  // Most removals are recent components (tokens, flights): look from the back.
  for (size_t i = list.size(); i-- > 0;)
    if (list[i] == &c) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
}

const std::vector<const Scene::TypeBucket*>& Scene::BucketsOf(const std::type_info& type, bool (*fits)(Component*)) const {
  TypeQuery& q = queries_[std::type_index(type)];
  if (q.fits.size() < buckets_.size()) {
    q.unknown += buckets_.size() - q.fits.size();
    q.fits.resize(buckets_.size(), -1);
  }
  // Whether a bucket's type is covered needs one of its components to ask.
  if (q.unknown > 0) {
    for (size_t i = 0; i < buckets_.size(); ++i) {
      if (q.fits[i] >= 0 || buckets_[i]->components.empty()) continue;
      q.fits[i] = fits(buckets_[i]->components.front()) ? 1 : 0;
      --q.unknown;
      if (q.fits[i]) q.buckets.push_back(buckets_[i].get());
    }
  }
  return q.buckets;
}

GameObject* Scene::FindPath(std::string_view path) const { return Transform::FindAmong(roots_, path); }

std::vector<GameObject*> Scene::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& slot : slots_) {
    GameObject* o = slot.object.get();
    if (o && o->activeInScene_ && !o->destroying_ && o->tag_ == tag) out.push_back(o);
  }
  return out;
}

GameObject* Scene::FindFirstWithTag(std::string_view tag) const {
  for (const auto& slot : slots_) {
    GameObject* o = slot.object.get();
    if (o && o->activeInScene_ && !o->destroying_ && o->tag_ == tag) return o;
  }
  return nullptr;
}

}  // namespace eng
