/*
 * Follows a guide step's position while two chairs are taken, left dirty and cleaned. Visitors are
 * tagged bodies moved into a chair's trigger sphere, and Frames lets the physics and the chairs
 * react before anything is checked. The step stays where it was placed until a chair matters, then
 * goes to an occupied chair, then to the first dirty one, and switches itself off once that is
 * clean.
 */
#include "game/effects/DirtyChairGuide.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/service/Chair.h"

#include <gtest/gtest.h>

namespace {

using eng::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// Two chairs side by side, someone who walks into them, and the guide's step.
class DirtyChairGuideTest : public ::testing::Test {
protected:
  DirtyChairGuideTest() {
    a = &AddChair("ChairA", {0, 0, 0});
    b = &AddChair("ChairB", {5, 0, 0});
    step = &scene.CreateObject("GuideClean");
    step->transform.SetPosition(kPlaced);
    step->AddComponent<game::DirtyChairGuide>();
    Frames(1);
  }
  game::Chair& AddChair(const char* name, Vec3 at) {
    auto& o = scene.CreateObject(name);
    o.transform.SetPosition(at);
    auto& volume = o.AddComponent<eng::Collider>();
    volume.shape = "sphere";
    volume.isTrigger = true;
    volume.radius = 0.5f;
    return o.AddComponent<game::Chair>();
  }
  // Someone tagged `tag` standing at `at`.
  eng::GameObject& Visitor(const char* tag, Vec3 at) {
    auto& o = scene.CreateObject(tag);
    o.SetTag(tag);
    o.AddComponent<eng::Rigidbody>().isKinematic = true;
    auto& body = o.AddComponent<eng::Collider>();
    body.shape = "sphere";
    // A visitor of 0.3 and a chair volume of 0.5 touch within 0.8, so with chairs 5 apart one
    // visitor affects one chair.
    body.radius = 0.3f;
    o.GetComponent<eng::Rigidbody>()->MoveTo(at);
    return o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Step(kFrame);
  }
  Vec3 At() const { return step->transform.Position(); }

  // Away from both chairs, so that a step that has moved can be told from one that has not.
  static constexpr Vec3 kPlaced{9, 0, 9};
  eng::Scene scene;
  game::Chair* a = nullptr;
  game::Chair* b = nullptr;
  eng::GameObject* step = nullptr;
};

TEST_F(DirtyChairGuideTest, WaitsAtASeatedCustomersChairThenPointsAtTheFirstDirtyOneUntilItIsClean) {
  EXPECT_EQ(At(), kPlaced) << "nobody sits yet";

  Visitor("Npc", a->OwnerTransform().Position());
  Frames(3);
  ASSERT_TRUE(a->IsOccupied());
  EXPECT_EQ(At(), a->OwnerTransform().Position()) << "the chair that will need cleaning next";

  // B was added second but becomes dirty first. Going by the order of the chairs would pick A as
  // soon as it is vacated too.
  b->Vacate();  // a customer stood up from the other chair first
  Frames(1);
  EXPECT_EQ(At(), b->OwnerTransform().Position());
  a->Vacate();
  Frames(1);
  EXPECT_EQ(At(), b->OwnerTransform().Position()) << "it keeps to the first dirty chair";

  Visitor("Player", b->OwnerTransform().Position());
  Frames(70);  // a second of cleaning
  EXPECT_FALSE(b->NeedsCleaning());
  // One cleaned chair completes the step, although A was vacated as well and nobody has cleaned
  // it.
  EXPECT_FALSE(step->IsActive()) << "the step is done";
}

}  // namespace
