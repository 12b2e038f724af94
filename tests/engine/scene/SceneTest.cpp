/*
 * Exercises the scene's life cycle: the order of component hooks, activation, destruction,
 * copying, searching, parenting and clearing. Recorder components write their hooks into one
 * shared list, while FrameOnly counts the frames it was given; tests build objects, call Step and
 * compare the two. Hooks depend on when an object appears: before the first step creation waits
 * for that step, while in a running scene it happens at once and the start waits for the next
 * step. References are checked after objects go away, since they must read empty and not dangle.
 */
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Joystick.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::GameObject;
using eng::Ref;
using eng::Scene;

// Kept outside the scene because OnDestroyed still writes here while a scene is torn down. SetUp
// clears it so that no test sees another's calls.
std::vector<std::string> calls;

// Records its hooks under its object's name.
struct Recorder : eng::Behaviour {
  std::string Label() const { return Owner().Name(); }
  void OnCreate() override { calls.push_back("create " + Label()); }
  void OnStart() override { calls.push_back("start " + Label()); }
  void OnFrame() override { calls.push_back("frame " + Label()); }
  void OnDestroyed() override { calls.push_back("destroyed " + Label()); }
};

// A lower order runs first in each phase: this component is added second in the order test, yet
// its create, start and frame all come before the others.
struct Early : Recorder {
  static constexpr int kExecutionOrder = -10;
};

struct FrameOnly : eng::Behaviour {
  int frames = 0;
  void OnFrame() override { ++frames; }
};

// A component with scene-set references, so template copies can be checked.
struct Linked : eng::Behaviour {
  Ref<GameObject> other;
  Ref<FrameOnly> counter;
  // Names both references as fields. The template test points one outside the copied tree and one
  // inside it, as the two must be treated differently.
  static void Fields(eng::FieldList<Linked>& f) { f.add("other", &Linked::other).add("counter", &Linked::counter); }
};

class SceneTest : public ::testing::Test {
protected:
  void SetUp() override {
    calls.clear();
    // This runs before each test, so the registry must accept the same name again.
    eng::ComponentRegistry::Instance().Register<Linked>("Linked");
  }
  Recorder& Add(GameObject& o) { return o.AddComponent<Recorder>(); }
  Scene scene;
};

TEST_F(SceneTest, EveryCreateRunsBeforeAnyStartAndExecutionOrderHolds) {
  Add(scene.CreateObject("a"));
  scene.CreateObject("early").AddComponent<Early>();
  Add(scene.CreateObject("c"));
  scene.Step(0.016f);
  // A single step goes through the three phases one after the other for all components, not
  // through the three hooks of one component at a time.
  const std::vector<std::string> expected = {"create early", "create a", "create c", "start early", "start a",
                                             "start c",      "frame early", "frame a", "frame c"};
  EXPECT_EQ(calls, expected);
}

TEST_F(SceneTest, ObjectActivatedLaterGetsCreateAndStartBeforeItsFirstFrame) {
  auto& o = scene.CreateObject("late");
  o.SetActive(false);
  Add(o);
  scene.Step(0.016f);
  EXPECT_TRUE(calls.empty());
  // The scene has already stepped, so activation runs OnCreate at once; OnStart and OnFrame wait
  // for the next step.
  o.SetActive(true);
  EXPECT_EQ(calls, std::vector<std::string>{"create late"});
  scene.Step(0.016f);
  EXPECT_EQ(calls, (std::vector<std::string>{"create late", "start late", "frame late"}));
  // Deactivating and activating again starts nothing a second time.
  calls.clear();
  o.SetActive(false);
  o.SetActive(true);
  scene.Step(0.016f);
  EXPECT_EQ(calls, std::vector<std::string>{"frame late"});
}

TEST_F(SceneTest, ComponentCreatedDuringAFrameStartsInTheNext) {
  scene.Step(0.016f);
  auto& o = scene.CreateObject("r");
  Add(o);
  EXPECT_EQ(calls, std::vector<std::string>{"create r"}) << "a live scene creates at once";
  scene.Step(0.016f);
  EXPECT_EQ(calls, (std::vector<std::string>{"create r", "start r", "frame r"}));
}

TEST_F(SceneTest, InactiveParentHidesChildren) {
  auto& parent = scene.CreateObject("parent");
  auto& child = scene.CreateObject("child", &parent);
  auto& counter = child.AddComponent<FrameOnly>();
  scene.Step(0.016f);
  EXPECT_EQ(counter.frames, 1);
  parent.SetActive(false);
  // IsActive tells the object's own switch, which the parent does not touch; IsActiveInScene also
  // takes the parents into account.
  EXPECT_TRUE(child.IsActive());
  EXPECT_FALSE(child.IsActiveInScene());
  scene.Step(0.016f);
  EXPECT_EQ(counter.frames, 1);
  EXPECT_EQ(scene.FindFirst<FrameOnly>(), nullptr);
  parent.SetActive(true);
  scene.Step(0.016f);
  EXPECT_EQ(counter.frames, 2);
}

TEST_F(SceneTest, RefsReadEmptyAfterDestruction) {
  auto& o = scene.CreateObject("doomed");
  auto& child = scene.CreateObject("child", &o);
  Ref<GameObject> ref(o), childRef(child);
  Ref<Recorder> comp(Add(o));
  scene.Step(0.016f);
  scene.Destroy(o);
  // The object lives on until the next step has ended, so code that still holds it in the current
  // frame can use it.
  EXPECT_TRUE(ref) << "Destroy waits for the end of the frame";
  scene.Step(0.016f);
  EXPECT_FALSE(ref);
  // Only the parent was destroyed by name; its child and its component go with it.
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(comp);
  EXPECT_EQ(comp.Get(), nullptr);
  // The label is read from the owner inside the hook, so the object must still exist when
  // OnDestroyed runs.
  EXPECT_EQ(calls.back(), "destroyed doomed");

  // A new object may reuse the slot; old handles stay empty.
  auto& fresh = scene.CreateObject("fresh");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(SceneTest, DestroyNowAndDelayedDestroy) {
  auto& a = scene.CreateObject("a");
  auto& b = scene.CreateObject("b");
  Ref<GameObject> ra(a), rb(b);
  scene.DestroyNow(a);
  EXPECT_FALSE(ra);
  scene.Destroy(b, 0.1f);
  // Five frames make about 0.083 s, short of the 0.1 s delay. Two more make about 0.117 s, which
  // is past it. The sixth frame falls on 0.1 s itself, where float rounding matters, and is not
  // looked at.
  for (int i = 0; i < 5; ++i) scene.Step(1.0f / 60.0f);
  EXPECT_TRUE(rb);
  for (int i = 0; i < 2; ++i) scene.Step(1.0f / 60.0f);
  EXPECT_FALSE(rb);
}

TEST_F(SceneTest, DestroyingAnObjectInsideItsOwnFrameIsSafe) {
  struct SelfDestruct : eng::Behaviour {
    // The object goes away while one of its own methods is still running, so the step must not
    // rely on the object after this hook returns.
    void OnFrame() override { GetScene().DestroyNow(Owner()); }
  };
  auto& o = scene.CreateObject("self");
  o.AddComponent<SelfDestruct>();
  // A second component on the same object comes later in the step, when its owner is already
  // destroyed.
  auto& other = o.AddComponent<FrameOnly>();
  (void)other;
  Ref<GameObject> ref(o);
  scene.Step(0.016f);
  EXPECT_FALSE(ref);
  // Another step shows that nothing of the destroyed object is left in what the scene runs.
  scene.Step(0.016f);
}

TEST_F(SceneTest, TemplateCopiesTheTreeAndPointsInnerReferencesAtTheCopy) {
  auto& tmpl = scene.CreateObject("Customer", &scene.Templates());
  auto& hand = scene.CreateObject("Hand", &tmpl);
  hand.transform.SetLocalPosition({0, 1, 0});
  auto& counter = hand.AddComponent<FrameOnly>();
  auto& outside = scene.CreateObject("Door");
  auto& link = tmpl.AddComponent<Linked>();
  link.other = Ref<GameObject>(outside);
  link.counter = Ref<FrameOnly>(counter);
  tmpl.SetTag("Npc");

  scene.Step(0.016f);
  EXPECT_EQ(counter.frames, 0) << "templates never run";
  EXPECT_EQ(scene.FindFirst<Linked>(), nullptr);

  auto& copy = scene.Create(tmpl, {5, 0, 2}, eng::IdentityQuat());
  EXPECT_TRUE(copy.IsActiveInScene());
  EXPECT_EQ(copy.Tag(), "Npc");
  ASSERT_EQ(copy.transform.ChildCount(), 1u);
  GameObject* copiedHand = copy.transform.Child(0);
  // The hand keeps its local offset of (0, 1, 0) under the copy placed at (5, 0, 2), which gives
  // (5, 1, 2).
  EXPECT_EQ(copiedHand->transform.Position(), eng::Vec3(5, 1, 2));
  auto* copiedLink = copy.GetComponent<Linked>();
  ASSERT_NE(copiedLink, nullptr);
  EXPECT_EQ(copiedLink->other.Get(), &outside) << "references outside the template stay";
  EXPECT_EQ(copiedLink->counter.Get(), copiedHand->GetComponent<FrameOnly>()) << "inner references follow the copy";
  scene.Step(0.016f);
  EXPECT_EQ(copiedHand->GetComponent<FrameOnly>()->frames, 1);
  EXPECT_EQ(counter.frames, 0);
}

TEST_F(SceneTest, ACopyOfALiveObjectRunsItsOwnHooks) {
  // Copying an object that already runs must give a new component that is created,
  // started and stepped like any other, not one that believes it has done all that.
  auto& original = scene.CreateObject("Live");
  Add(original);
  auto& frames = original.AddComponent<FrameOnly>();
  scene.Step(0.016f);
  ASSERT_EQ(frames.frames, 1);
  calls.clear();

  auto& copy = scene.Create(original, {1, 0, 0}, eng::IdentityQuat());
  scene.Step(0.016f);
  // The copy keeps the name, so both objects log as Live. Create and start appear once, for the
  // copy, while the frame appears twice, once for each object.
  EXPECT_EQ(calls, (std::vector<std::string>{"create Live", "start Live", "frame Live", "frame Live"}));
  EXPECT_EQ(copy.GetComponent<FrameOnly>()->frames, 2) << "the copy steps (its count was copied at 1)";
  EXPECT_EQ(frames.frames, 2);
}

TEST_F(SceneTest, ACopyTakesNoneOfTheOriginalsRunningState) {
  // What an engine part holds while it runs belongs to that instance: a copy of a live
  // object starts with its scene-set values only.
  auto& original = scene.CreateObject("Cook");
  auto& animator = original.AddComponent<eng::Animator>();
  animator.transitions = {"Walking->Walking"};
  auto& sound = original.AddComponent<eng::AudioSource>();
  sound.clip = "sizzle";
  sound.loop = true;
  auto& button = original.AddComponent<eng::Button>();
  int clicks = 0;
  button.AddListener([&clicks] { ++clicks; });
  auto& stick = original.AddComponent<eng::Joystick>();
  // Pressing and then dragging leaves the stick held, a state the copy must not take over.
  stick.PointerDown({100, 100});
  stick.Drag({200, 100});
  scene.Step(0.016f);
  // State is set after the first step and before the copy is made, so the original is in full use
  // when it is copied.
  animator.SetBool("Walking", true);
  animator.SetTrigger("Wave");
  sound.Play();

  auto& copy = scene.Create(original, {3, 0, 0}, eng::IdentityQuat());
  scene.Step(0.016f);
  auto* copiedAnimator = copy.GetComponent<eng::Animator>();
  EXPECT_EQ(copiedAnimator->State(), "Idle");
  EXPECT_FALSE(copiedAnimator->GetBool("Walking"));
  EXPECT_FALSE(copiedAnimator->IsTriggerSet("Wave"));
  EXPECT_EQ(copiedAnimator->transitions, animator.transitions) << "scene-set values are copied";
  auto* copiedSound = copy.GetComponent<eng::AudioSource>();
  EXPECT_FALSE(copiedSound->IsPlaying());
  EXPECT_EQ(copiedSound->PlayCount(), 0);
  EXPECT_EQ(copiedSound->clip, "sizzle");
  copy.GetComponent<eng::Button>()->Click();
  EXPECT_EQ(clicks, 0) << "the original's listeners stay with the original";
  EXPECT_FALSE(copy.GetComponent<eng::Joystick>()->IsHeld());
  EXPECT_EQ(copy.GetComponent<eng::Joystick>()->Horizontal(), 0.0f);
  EXPECT_TRUE(stick.IsHeld());
  // The copy has not disturbed the original: its flag still moved it to Walking, and its sound and
  // stick are still in use.
  EXPECT_EQ(animator.State(), "Walking");
  EXPECT_TRUE(sound.IsPlaying());
}

TEST_F(SceneTest, FindersSkipInactiveObjectsAndTemplates) {
  scene.CreateObject("t", &scene.Templates()).SetTag("Worker");
  auto& on = scene.CreateObject("on");
  on.SetTag("Worker");
  auto& off = scene.CreateObject("off");
  off.SetTag("Worker");
  off.SetActive(false);
  on.AddComponent<FrameOnly>();
  off.AddComponent<FrameOnly>();
  // Three objects carry the tag, but the template and the switched-off one are left out.
  EXPECT_EQ(scene.FindWithTag("Worker"), std::vector<GameObject*>{&on});
  EXPECT_EQ(scene.FindAll<FrameOnly>().size(), 1u);
  EXPECT_EQ(scene.FindPath("off"), &off) << "paths find inactive objects too";
  EXPECT_NE(scene.FindPath("Templates/t"), nullptr);
}

TEST_F(SceneTest, HierarchyKeepsWorldPlacementWhenReparented) {
  auto& parent = scene.CreateObject("parent");
  parent.transform.SetPosition({10, 0, 0});
  parent.transform.SetRotation(eng::EulerDegrees(0, 90, 0));
  auto& child = scene.CreateObject("child");
  child.transform.SetPosition({10, 0, 1});
  // With true the child stays where it stands in the world and its local position is worked out
  // anew.
  child.transform.SetParent(&parent, true);
  EXPECT_NEAR(child.transform.Position().z, 1.0f, 1e-5f);
  EXPECT_NEAR(child.transform.LocalPosition().x, -1.0f, 1e-5f) << "+Z of the world is -X of a parent turned 90 degrees";
  // The parent moves by -10 along x and takes the child along, from (10, 0, 1) to (0, 0, 1).
  parent.transform.SetPosition({0, 0, 0});
  EXPECT_NEAR(child.transform.Position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(child.transform.Position().z, 1.0f, 1e-5f);
  EXPECT_EQ(scene.FindPath("parent/child"), &child);
}

TEST_F(SceneTest, ClearKeepsObjectsKeptAcrossLoads) {
  auto& kept = scene.CreateObject("pool");
  scene.KeepAcrossLoads(kept);
  auto& gone = scene.CreateObject("level");
  Ref<GameObject> rk(kept), rg(gone);
  scene.Clear();
  EXPECT_TRUE(rk);
  EXPECT_FALSE(rg);
}

TEST_F(SceneTest, TearingDownASceneCallsOnDestroyed) {
  {
    // No destroy call is made; leaving the block ends the scene, and its destruction must run the
    // hook.
    Scene local;
    local.CreateObject("x").AddComponent<Recorder>();
    local.Step(0.016f);
  }
  EXPECT_EQ(calls.back(), "destroyed x");
}

}  // namespace
