/*
 * Drives the scene frame by frame. Step sets the clock, then runs starts, fixed steps, frame
 * hooks, routines, tweens and destruction in that order, so a component joins the frame list in
 * RunStarts before RunFrame walks it. A destroyed object leaves nulls in that list and its memory
 * waits in the graveyard until Step ends, so raw pointers held during the frame stay readable.
 */
#include "engine/scene/Scene.h"

#include "engine/audio/AudioDevice.h"
#include "engine/input/Input.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/Tweens.h"

#include <algorithm>

namespace eng {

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

// Release nulls an entry instead of erasing it, so RunFrame's index never shifts mid-walk. The
// nulls go here, because the ordered search in RunStarts would dereference them.
void Scene::CompactFrameList() {
  if (!frameListDirty_) return;
  frameList_.erase(std::remove(frameList_.begin(), frameList_.end(), nullptr), frameList_.end());
  frameListDirty_ = false;
}

void Scene::RunStarts() {
  // OnStart may switch on more components, which queue themselves. Swapping the queue into a batch
  // keeps this walk valid, and the outer loop starts the newcomers in the same frame.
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
  // With steps of 0.02, a one-second frame is capped at 0.27: 13 steps run and about 0.01 is left
  // for the next frame.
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
  // Handles are gathered first because a hook may create or destroy objects while the slots are
  // being walked; a target that an earlier hook destroyed or switched off is then skipped.
  std::vector<Ref<Behaviour>> targets;
  for (const auto& slot : slots_) {
    if (!slot.object || !slot.object->activeInScene_) continue;
    for (const auto& c : slot.object->components_)
      if ((c->hooks_ & hook) && c->created_) targets.emplace_back(static_cast<Behaviour*>(c.get()));
  }
  for (auto& t : targets)
    if (t && t->Owner().IsActiveInScene()) f(*t);
}

}  // namespace eng
