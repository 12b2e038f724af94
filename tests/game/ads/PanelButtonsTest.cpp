/*
 * Clicks buttons that show, hide or toggle a panel, and checks the panel's active state and the
 * pausing of game time under it. Components get their button and target through fields, then need
 * a scene step before their button works. The pause component watches the panel rather than a
 * button, so its effect is checked after further steps.
 */
#include "game/ads/ActivateObject.h"
#include "game/ads/DeactivateObject.h"
#include "game/ads/PauseUnderPanel.h"
#include "game/ads/ToggleObject.h"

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
    // ActivateObject switches this object on when its button is clicked, although the field has
    // the same name as the one in DeactivateObject.
    a.objectToDeactivate = panel;
    auto& d = scene.CreateObject("Closer").AddComponent<game::DeactivateObject>();
    d.yourButton = close;
    d.objectToDeactivate = panel;
    // The fields above are set after AddComponent, so the components get a first frame here to
    // connect to their buttons.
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

// The gear opens the panel and closes it again; game time stands still while it is open
// and runs on at its own pace (here half speed) once it is closed.
TEST_F(PanelButtonsTest, TheGearTogglesThePanelAndTheGamePausesUnderIt) {
  auto& gear = scene.CreateObject("Gear").AddComponent<eng::Button>();
  auto& toggle = scene.CreateObject("Toggler").AddComponent<game::ToggleObject>();
  toggle.yourButton = &gear;
  toggle.objectToToggle = panel;
  auto& pause = scene.CreateObject("Pause").AddComponent<game::PauseUnderPanel>();
  pause.panel = panel;
  // A new object is active, so the panel is hidden first; otherwise the first press of the gear
  // would close it.
  panel->SetActive(false);
  // A scale other than 1 distinguishes restoring the earlier value from resetting it to normal
  // speed.
  scene.time.timeScale = 0.5f;
  scene.Step(0.125f);
  // Each row is a press with the panel state and time scale expected after it. The last row closes
  // the panel with the other button, which shows that the pause ends however the panel was hidden.
  const struct {
    eng::Button* press;
    bool shown;
    float scale;
  } steps[] = {{&gear, true, 0.0f}, {&gear, false, 0.5f}, {&gear, true, 0.0f}, {close, false, 0.5f}};
  for (const auto& s : steps) {
    s.press->Click();
    EXPECT_EQ(panel->IsActive(), s.shown);
    scene.Step(0.125f);  // takes effect in the next frame
    const double before = scene.time.time;
    scene.Step(0.125f);
    EXPECT_EQ(scene.time.timeScale, s.scale);
    // At scale 0.5 a step of 0.125 s advances game time by 0.0625 s, and at scale 0 by nothing.
    EXPECT_DOUBLE_EQ(scene.time.time - before, 0.125 * s.scale);
    EXPECT_EQ(pause.Pausing(), s.shown);
  }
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
  // The click is accepted although the component behind it has no object to switch.
  EXPECT_TRUE(button.Click());
  noObject.DeactivateTargetObject();
  EXPECT_TRUE(panel.IsActive());
  // Without a button the action can still be called directly, and it works on its target.
  noButton.DeactivateTargetObject();
  EXPECT_FALSE(panel.IsActive());
  auto& noTarget = scene.CreateObject("Toggler").AddComponent<game::ToggleObject>();
  // Neither field is set here; the test passes if the call simply returns.
  noTarget.ToggleTargetObject();
}

}  // namespace
