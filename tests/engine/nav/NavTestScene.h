#pragma once
// A small restaurant floor for the navigation tests: 20 x 20 at height 0, with one
// counter standing in the middle (x -1..1, z -3..3, 1 high).
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace navtest {

using eng::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

inline float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavScene : public ::testing::Test {
public:
  // Inside the counter's footprint on the floor.
  static bool InCounter(Vec3 p) { return std::abs(p.x) < 1.0f && std::abs(p.z) < 3.0f; }

protected:
  NavScene() {
    settings.floorMin = Vec3(-10.0f, 0.0f, -10.0f);
    settings.floorMax = Vec3(10.0f, 0.0f, 10.0f);
  }

  eng::GameObject& AddSolid(const std::string& name, Vec3 center, Vec3 size) {
    eng::GameObject& o = scene.CreateObject(name);
    o.transform.SetPosition(center);
    o.AddComponent<eng::Collider>().size = size;
    return o;
  }
  void AddCounter() { AddSolid("Counter", Vec3(0.0f, 0.5f, 0.0f), Vec3(2.0f, 1.0f, 6.0f)); }

  eng::NavAgent& AddAgent(const std::string& name, Vec3 position, float stoppingDistance = 0.3f) {
    eng::GameObject& o = scene.CreateObject(name);
    o.transform.SetPosition(position);
    auto& agent = o.AddComponent<eng::NavAgent>();
    agent.stoppingDistance = stoppingDistance;
    return agent;
  }

  void BuildNav() {
    std::string error;
    ASSERT_TRUE(scene.Nav().BuildFromScene(scene, settings, &error)) << error;
  }

  eng::Scene scene;
  eng::NavBuildSettings settings;
};

}  // namespace navtest
