#pragma once
// A scene with the pieces customers need: a customer template (body, navigation agent,
// animation, inventory), queue slots, an exit point, chairs and a player. The queue is
// shared by every customer of the process: each test's scene takes its customers out of
// it again when it is torn down.
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/GameComponents.h"
#include "game/customers/NPCController.h"
#include "game/customers/NPCPool.h"
#include "game/customers/NPCSpawner.h"
#include "game/customers/NpcInventory.h"
#include "game/customers/Waypoint.h"
#include "game/service/Chair.h"
#include "game/service/Table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace customertest {

using eng::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

inline float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class CustomerFixture : public ::testing::Test {
protected:
  CustomerFixture() {
    game::RegisterGameComponents();
    customerTemplate = &scene->CreateObject("Customer", &scene->Templates());
    customerTemplate->SetTag("Npc");
    auto& body = customerTemplate->AddComponent<eng::Rigidbody>();
    body.isKinematic = true;
    auto& shape = customerTemplate->AddComponent<eng::Collider>();
    shape.shape = "capsule";
    shape.radius = 0.4f;
    shape.height = 2.0f;
    auto& agent = customerTemplate->AddComponent<eng::NavAgent>();
    agent.stoppingDistance = 0.1f;
    customerTemplate->AddComponent<eng::Animator>();
    customerTemplate->AddComponent<game::NpcInventory>();
    customerTemplate->AddComponent<game::NPCController>();
  }

  ~CustomerFixture() override {
    // Nothing of this scene may stay behind in the shared queue or as the pool.
    scene.reset();
  }

  // A trigger volume of `size` centred at `position`.
  eng::GameObject& AddVolume(const std::string& name, Vec3 position, Vec3 size, const std::string& tag = "Untagged",
                             eng::GameObject* parent = nullptr) {
    eng::GameObject& o = scene->CreateObject(name, parent);
    o.transform.SetPosition(position);
    o.SetTag(tag);
    auto& c = o.AddComponent<eng::Collider>();
    c.isTrigger = true;
    c.size = size;
    return o;
  }

  // `count` queue slots from `first`, `step` apart; `marked` says which carry a marker.
  void AddSlots(int count, Vec3 first = Vec3(30.0f, 1.5f, 0.0f), Vec3 step = Vec3(2.0f, 0.0f, 0.0f),
                std::vector<bool> marked = {}) {
    for (int i = 0; i < count; ++i) {
      eng::GameObject& slot = scene->CreateObject("Slot" + std::to_string(i));
      slot.transform.SetPosition(first + step * static_cast<float>(i));
      if (marked.empty() || marked[i]) slot.AddComponent<game::Waypoint>();
      slots.emplace_back(slot);
    }
  }

  eng::GameObject& AddExit(Vec3 position = Vec3(36.0f, 1.5f, -12.0f)) {
    exitPoint = &AddVolume("Exit", position, Vec3(2.0f, 3.0f, 2.0f));
    return *exitPoint;
  }

  // A customer standing at `position`, configured as the spawner would.
  game::NPCController& AddCustomer(Vec3 position = game::NPCPool::kSpawnPosition) {
    eng::GameObject& o = scene->Create(*customerTemplate, position, eng::IdentityQuat());
    auto& c = *o.GetComponent<game::NPCController>();
    c.SetWaypoints(slots);
    c.targetPosition = exitPoint;
    c.SetNoAvailableChairCanvas(sign);
    return c;
  }

  game::Chair& AddChair(Vec3 position, const std::string& tag = "RightChair", game::Table* table = nullptr) {
    eng::GameObject& o = AddVolume("Chair" + std::to_string(chairCount++), position, Vec3(1.0f, 3.0f, 1.0f), tag);
    auto& chair = o.AddComponent<game::Chair>();
    chair.table = table;
    return chair;
  }

  eng::GameObject& AddPlayer(Vec3 position, const std::string& tag = "Player") {
    eng::GameObject& o = scene->CreateObject(tag);
    o.SetTag(tag);
    o.transform.SetPosition(position);
    o.AddComponent<eng::Rigidbody>().isKinematic = true;
    auto& c = o.AddComponent<eng::Collider>();
    c.shape = "capsule";
    c.radius = 0.3f;
    return o;
  }

  eng::GameObject& AddSign() {
    sign = &scene->CreateObject("NoChairSign");
    sign->SetActive(false);
    return *sign;
  }

  // A walkable floor around the restaurant's customer area.
  void BuildNav(Vec3 floorMin = Vec3(15.0f, 0.0f, -20.0f), Vec3 floorMax = Vec3(45.0f, 0.0f, 10.0f)) {
    eng::NavBuildSettings settings;
    settings.floorMin = floorMin;
    settings.floorMax = floorMax;
    std::string error;
    ASSERT_TRUE(scene->Nav().BuildFromScene(*scene, settings, &error)) << error;
  }

  void Run(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) scene->Step(kFrame);
  }

  static Vec3 DestinationOf(const game::NPCController& c) { return c.GetComponent<eng::NavAgent>()->Destination(); }
  Vec3 SlotPosition(int i) const { return slots[i]->transform.Position(); }

  // Held so that a test can tear the scene down and look at what is left.
  std::unique_ptr<eng::Scene> scene = std::make_unique<eng::Scene>();
  eng::GameObject* customerTemplate = nullptr;
  std::vector<eng::Ref<eng::GameObject>> slots;
  eng::Ref<eng::GameObject> exitPoint;
  eng::Ref<eng::GameObject> sign;
  int chairCount = 0;
};

}  // namespace customertest
