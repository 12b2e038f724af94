#include "engine/scene/Scene.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tweens.h"

#include <algorithm>

namespace eng {

ObjectId IdOf(const GameObject& object) { return {object.scene_, object.index_, object.generation_}; }

const ComponentType* FindComponentType(const std::type_info& type) { return ComponentRegistry::Instance().Find(type); }

// ---------------------------------------------------------------- GameObject

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  scene_->RefreshActive(*this);
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (GameObject* p = transform.Parent(); p; p = p->transform.Parent()) path = p->name_ + "/" + path;
  return path;
}

Component& GameObject::Attach(std::unique_ptr<Component> component, Component::CloneFn clone, const ComponentType* type,
                              uint32_t hooks, int order) {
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

Transform& Component::OwnerTransform() const { return owner_->transform; }

Scene& Component::GetScene() const { return owner_->GetScene(); }

// ---------------------------------------------------------------- Scene

Scene::Scene()
    : physics_(std::make_unique<PhysicsWorld>(*this)),
      nav_(std::make_unique<NavWorld>()),
      tweens_(std::make_unique<Tweens>()),
      input_(std::make_unique<Input>()),
      audio_(std::make_shared<NullAudioDevice>()) {}

Scene::~Scene() {
  // Every object goes the normal way, so components see OnDestroyed and reset what
  // they registered (single instances, pools) before the scene is gone.
  live_ = false;
  while (!roots_.empty()) DestroyTree(*roots_.back());
  graveyard_.clear();
}

void Scene::SetAudioDevice(std::shared_ptr<AudioDevice> device) {
  audio_ = device ? std::move(device) : std::make_shared<NullAudioDevice>();
}

GameObject& Scene::NewObject(std::string name, GameObject* parent) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    generations_.push_back(0);
  }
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
  GameObject& root = CloneTree(original, nullptr, map);
  // References inside the copied tree point at the copies.
  const RefRemap remap{map};
  for (auto& [from, to] : map)
    for (const auto& c : to->components_)
      if (c->type_) c->type_->RemapRefs(*c, remap);
  root.transform.SetParent(parent, false);
  root.transform.SetPosition(position);
  root.transform.SetRotation(rotation);
  RefreshActive(root);
  return root;
}

void Scene::ComponentAdded(Component& c) {
  c.sequence_ = nextSequence_++;
  Index(c);
  c.EngineAttach();
  if (c.owner_->activeInScene_) Activated(c);
}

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

bool Scene::RunsBefore(const Component* a, const Component* b) {
  if (a->executionOrder_ != b->executionOrder_) return a->executionOrder_ < b->executionOrder_;
  return a->sequence_ < b->sequence_;
}

void Scene::CompactFrameList() {
  if (!frameListDirty_) return;
  frameList_.erase(std::remove(frameList_.begin(), frameList_.end(), nullptr), frameList_.end());
  frameListDirty_ = false;
}

void Scene::RunStarts() {
  while (!startQueue_.empty()) {
    std::vector<Component*> batch;
    batch.swap(startQueue_);
    std::stable_sort(batch.begin(), batch.end(), RunsBefore);
    for (Component* c : batch) {
      c->startQueued_ = false;
      if (c->destroyed_ || c->started_ || !c->owner_->activeInScene_) continue;
      c->started_ = true;
      if (c->hooks_ & kHookFrame) {
        CompactFrameList();
        auto at = std::upper_bound(frameList_.begin(), frameList_.end(), c, RunsBefore);
        frameList_.insert(at, c);
      }
      if (c->hooks_ & kHookStart) static_cast<Behaviour*>(c)->OnStart();
    }
  }
}

void Scene::RunFrame() {
  for (size_t i = 0; i < frameList_.size(); ++i) {
    Component* c = frameList_[i];
    if (c && c->running_) static_cast<Behaviour*>(c)->OnFrame();
  }
}

void Scene::FixedSteps() {
  const float frameDelta = time.deltaTime;
  fixedAccumulator_ += frameDelta;
  // Never more than a quarter second of catching up in one frame.
  fixedAccumulator_ = std::min(fixedAccumulator_, 0.25 + time.fixedDeltaTime);
  time.inFixedStep = true;
  time.deltaTime = time.fixedDeltaTime;
  while (time.fixedDeltaTime > 0.0f && fixedAccumulator_ + 1e-7 >= time.fixedDeltaTime) {
    fixedAccumulator_ -= time.fixedDeltaTime;
    nav_->Update(time.fixedDeltaTime);
    physics_->Step(time.fixedDeltaTime);
  }
  time.inFixedStep = false;
  time.deltaTime = frameDelta;
}

void Scene::Step(float dt) {
  if (!live_) Awake();
  ++stepping_;
  time.unscaledDeltaTime = dt;
  time.deltaTime = dt * time.timeScale;
  time.time += time.deltaTime;
  time.unscaledTime += dt;
  ++time.frameCount;

  RunStarts();
  FixedSteps();
  RunFrame();
  routines_.ResumeDue();
  tweens_->Update(time.deltaTime);
  DestroyDue();
  input_->AfterFrame();
  --stepping_;
  graveyard_.clear();
}

void Scene::Pause(bool paused) {
  ForEachHooked(kHookPause, [paused](Behaviour& b) { b.OnPause(paused); });
}

void Scene::Quit() {
  ForEachHooked(kHookQuit, [](Behaviour& b) { b.OnQuit(); });
}

template <class F>
void Scene::ForEachHooked(uint32_t hook, F&& f) const {
  std::vector<Ref<Behaviour>> targets;
  for (const auto& slot : slots_) {
    if (!slot.object || !slot.object->activeInScene_) continue;
    for (const auto& c : slot.object->components_)
      if ((c->hooks_ & hook) && c->created_) targets.emplace_back(static_cast<Behaviour*>(c.get()));
  }
  for (auto& t : targets)
    if (t && t->Owner().IsActiveInScene()) f(*t);
}

// ---------------------------------------------------------------- destruction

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
  freeSlots_.push_back(index);
  --objectCount_;
  graveyard_.push_back(std::move(slots_[index].object));
  if (!stepping_ && !live_) graveyard_.clear();
}

GameObject* Scene::FindPath(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->Name() != head) continue;
    if (slash == std::string_view::npos) return root;
    if (GameObject* found = root->transform.Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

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
