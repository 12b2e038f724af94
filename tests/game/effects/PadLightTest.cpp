#include "game/effects/PadLight.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDt = 1.0f / 60.0f;
const eng::Vec4 kOwn{0.2f, 0.4f, 0.9f, 0.8f};

// A pad with a shape and a marking image, a sign over it, and the player some way off.
struct Pad {
  eng::Scene scene;
  eng::GameObject& pad = scene.CreateObject("Pad");
  eng::GameObject& marking = scene.CreateObject("Marking");
  eng::GameObject& sign = scene.CreateObject("Sign");
  eng::GameObject& player = scene.CreateObject("Player");
  game::PadLight* light = nullptr;

  Pad() {
    auto& volume = pad.AddComponent<eng::Collider>();
    volume.isTrigger = true;
    volume.size = {1.2f, 2.0f, 1.2f};
    volume.center = {0.0f, 1.0f, 0.0f};
    pad.AddComponent<eng::Renderer>().color = kOwn;
    marking.transform.SetParent(&pad, false);
    marking.AddComponent<eng::Image>().color = kOwn;
    sign.transform.SetParent(&pad, false);
    sign.AddComponent<eng::Canvas>().worldSpace = true;
    light = &pad.AddComponent<game::PadLight>();
    light->marks = {eng::Ref<eng::GameObject>(pad), eng::Ref<eng::GameObject>(marking)};
    light->signs = {eng::Ref<eng::Canvas>(sign.GetComponent<eng::Canvas>())};
    light->liftSeconds = 0.12f;
    player.SetTag("Player");
    player.transform.SetPosition({0.0f, 0.0f, -5.0f});
    player.AddComponent<eng::Rigidbody>();
    auto& body = player.AddComponent<eng::Collider>();
    body.shape = "capsule";
    body.radius = 0.4f;
    body.center = {0.0f, 1.0f, 0.0f};
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) scene.Step(kDt);
  }
  bool Lit() const {
    return pad.GetComponent<eng::Renderer>()->color == light->litColor &&
           marking.GetComponent<eng::Image>()->color == light->litColor;
  }
  bool Own() const {
    return pad.GetComponent<eng::Renderer>()->color == kOwn && marking.GetComponent<eng::Image>()->color == kOwn;
  }
  float Clearing() const { return sign.GetComponent<eng::Canvas>()->clearing; }
};

// The marks light while the player is on the pad and take their own colours back; the sign
// rises over his head within the lift's time, and comes down as gradually once he has left.
TEST(PadLightTest, LightsTheMarksAndLiftsTheSignWhileThePlayerIsOnThePad) {
  Pad p;
  p.Steps(3);
  EXPECT_TRUE(p.Own());
  EXPECT_EQ(p.Clearing(), 0.0f);
  EXPECT_EQ(p.sign.GetComponent<eng::Canvas>()->clearOf.Get(), &p.player) << "the sign clears the player's head";
  p.player.GetComponent<eng::Rigidbody>()->MoveTo({0.3f, 0.0f, 0.2f});
  p.Steps(3);
  EXPECT_TRUE(p.light->IsLit());
  EXPECT_TRUE(p.Lit());
  EXPECT_GT(p.Clearing(), 0.0f);
  EXPECT_LT(p.Clearing(), 1.0f) << "it rises over a moment, not at once";
  p.Steps(8);
  EXPECT_EQ(p.Clearing(), 1.0f);
  p.player.GetComponent<eng::Rigidbody>()->MoveTo({0.0f, 0.0f, -5.0f});
  p.Steps(3);
  EXPECT_FALSE(p.light->IsLit());
  EXPECT_TRUE(p.Own());
  EXPECT_GT(p.Clearing(), 0.0f);
  p.Steps(8);
  EXPECT_EQ(p.Clearing(), 0.0f);
}

// A pad switched off under the player (bought) ends the overlap without a leave; switched on
// again with nobody on it, it shows its own colours at once and its sign comes down.
TEST(PadLightTest, APadSwitchedOffWhileLitComesBackUnlit) {
  Pad p;
  p.player.GetComponent<eng::Rigidbody>()->MoveTo({0.0f, 0.0f, 0.0f});
  p.Steps(15);
  ASSERT_TRUE(p.Lit());
  p.pad.SetActive(false);
  p.Steps(1);
  p.player.GetComponent<eng::Rigidbody>()->MoveTo({0.0f, 0.0f, -5.0f});
  p.Steps(2);
  p.pad.SetActive(true);
  p.Steps(1);
  EXPECT_TRUE(p.Own());
  p.Steps(8);
  EXPECT_EQ(p.Clearing(), 0.0f);
}

}  // namespace
