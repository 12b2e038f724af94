#include "game/ads/ActivateObject.h"
#include "game/ads/DeactivateObject.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

namespace {

class PanelButtonsTest : public ::testing::Test {
protected:
  PanelButtonsTest() {
    panel = &scene.CreateObject("Panel");
    open = &scene.CreateObject("Open").AddComponent<eng::Button>();
    close = &scene.CreateObject("Close").AddComponent<eng::Button>();
    auto& a = scene.CreateObject("Opener").AddComponent<game::ActivateObject>();
    a.yourButton = open;
    a.objectToDeactivate = panel;
    auto& d = scene.CreateObject("Closer").AddComponent<game::DeactivateObject>();
    d.yourButton = close;
    d.objectToDeactivate = panel;
    scene.Step(0.125f);
  }

  eng::Scene scene;
  eng::GameObject* panel = nullptr;
  eng::Button* open = nullptr;
  eng::Button* close = nullptr;
};

TEST_F(PanelButtonsTest, TheButtonsShowAndHideThePanelAndRepeatingChangesNothing) {
  close->Click();
  EXPECT_FALSE(panel->IsActive());
  close->Click();
  EXPECT_FALSE(panel->IsActive());
  open->Click();
  EXPECT_TRUE(panel->IsActive());
  open->Click();
  EXPECT_TRUE(panel->IsActive());
}

TEST(PanelButtons, AnUnsetButtonOrObjectIsSkipped) {
  eng::Scene scene;
  auto& button = scene.CreateObject("Open").AddComponent<eng::Button>();
  auto& noObject = scene.CreateObject("Opener").AddComponent<game::ActivateObject>();
  noObject.yourButton = &button;
  auto& noButton = scene.CreateObject("Closer").AddComponent<game::DeactivateObject>();
  auto& panel = scene.CreateObject("Panel");
  noButton.objectToDeactivate = &panel;
  scene.Step(0.125f);
  EXPECT_TRUE(button.Click());
  noObject.DeactivateTargetObject();
  EXPECT_TRUE(panel.IsActive());
  noButton.DeactivateTargetObject();
  EXPECT_FALSE(panel.IsActive());
}

}  // namespace
