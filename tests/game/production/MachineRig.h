#pragma once
// A production machine with every part the restaurant scene gives one (status image,
// progress bar, full indicator, work sound, grill animation, guidance object, stack
// anchor, item template), and people who walk into trigger volumes and out again.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/production/BurgerMaker.h"

#include <string>

struct MachineRig {
  MachineRig(eng::Scene& scene, const std::string& name, eng::Vec3 at) {
    item = &scene.CreateObject(name + " item", &scene.Templates());
    object = &scene.CreateObject(name);
    object->transform.SetPosition(at);
    auto& volume = object->AddComponent<eng::Collider>();
    volume.isTrigger = true;
    volume.size = {4.0f, 10.0f, 4.0f};  // tall: the machine dips 3 units when it appears
    machine = &object->AddComponent<game::BurgerMaker>();
    audio = &object->AddComponent<eng::AudioSource>();
    audio->clip = "grill loop";
    grill = &scene.CreateObject(name + " plate", object).AddComponent<eng::Animator>();
    status = &scene.CreateObject(name + " status").AddComponent<eng::Image>();
    barParent = &scene.CreateObject(name + " bar frame");
    bar = &scene.CreateObject("bar", barParent).AddComponent<eng::Image>();
    full = &scene.CreateObject(name + " full").AddComponent<eng::Image>();
    guide = &scene.CreateObject(name + " arrow");
    anchor = &scene.CreateObject(name + " stack");
    anchor->transform.SetPosition(at + eng::Vec3(3.0f, 1.0f, 0.0f));

    machine->machineId = name;
    machine->burgerGrillAnimators = {eng::Ref<eng::Animator>(grill)};
    machine->imageComponent = status;
    machine->defaultSprite = "idle";
    machine->newSprite = "working";
    machine->audioSource = audio;
    machine->burgerPopClip = "pop";
    machine->burgerPrefab = item;
    machine->TragetDestroy = guide;
    machine->tableInventory = anchor;
    machine->maxBurgerIndicator = full;
    machine->progressBarParent = barParent;
    machine->progressBar = bar;
  }

  bool BarShown() const { return barParent->IsActive() && bar->Owner().IsActive(); }
  bool FullShown() const { return full->Owner().IsActive(); }
  float HeightAboveAnchor(const eng::GameObject& stacked) const {
    return anchor->transform.InverseTransformPoint(stacked.transform.Position()).y;
  }

  eng::GameObject* item;
  eng::GameObject* object;
  game::BurgerMaker* machine;
  eng::AudioSource* audio;
  eng::Animator* grill;
  eng::Image* status;
  eng::GameObject* barParent;
  eng::Image* bar;
  eng::Image* full;
  eng::GameObject* guide;
  eng::GameObject* anchor;
};

// A body with a tag that can stand in trigger volumes: the player, a worker, a customer.
class Walker {
public:
  Walker(eng::Scene& scene, const std::string& tag) {
    eng::GameObject& o = scene.CreateObject(tag);
    o.SetTag(tag);
    o.transform.SetPosition(kAway);
    body_ = &o.AddComponent<eng::Rigidbody>();
    body_->isKinematic = true;
    auto& shape = o.AddComponent<eng::Collider>();
    shape.shape = "capsule";
    shape.radius = 0.4f;
    shape.height = 1.8f;
    shape.center = {0.0f, 0.9f, 0.0f};
  }
  void StandAt(const eng::GameObject& place) { body_->MoveTo(place.transform.Position()); }
  void WalkAway() { body_->MoveTo(kAway); }

private:
  static constexpr eng::Vec3 kAway{100.0f, 0.0f, 100.0f};
  eng::Rigidbody* body_;
};

// Game time runs in whole physics steps, so that frames and volume calls line up.
inline void RunFor(eng::Scene& scene, float seconds) {
  const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
  for (int i = 0; i < frames; ++i) scene.Step(0.02f);
}
