#pragma once
// A floor with a navmesh for the hires who walk, and a hire with the body every one of
// them has in the restaurant: a navigation agent, a kinematic body and a capsule.
#include "game/customers/CustomerFixture.h"

namespace stafftest {

using customertest::FlatDistance;
using customertest::kFrame;
using eng::Vec3;

class StaffFixture : public customertest::CustomerFixture {
protected:
  // A hire tagged `tag` standing at `position`, with the component T doing its round.
  template <class T>
  T& AddHire(const std::string& tag, Vec3 position, float speed = 3.0f) {
    eng::GameObject& o = scene->CreateObject(tag);
    o.SetTag(tag);
    o.transform.SetPosition(position);
    o.AddComponent<eng::Rigidbody>().isKinematic = true;
    auto& shape = o.AddComponent<eng::Collider>();
    shape.shape = "capsule";
    shape.radius = 0.3f;
    shape.height = 1.8f;
    shape.center = {0.0f, 0.9f, 0.0f};
    auto& agent = o.AddComponent<eng::NavAgent>();
    agent.speed = speed;
    agent.stoppingDistance = 0.1f;
    return o.AddComponent<T>();
  }

  // Steps until `done` holds or `seconds` pass; the game time it took, or -1.
  template <class F>
  double TimeUntil(float seconds, F done) {
    const double start = scene->time.time;
    for (long i = 0, n = std::lround(seconds / kFrame); i < n; ++i) {
      if (done()) return scene->time.time - start;
      scene->Step(kFrame);
    }
    return done() ? scene->time.time - start : -1.0;
  }
};

}  // namespace stafftest
