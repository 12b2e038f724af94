/*
 * Loads a small scene from JSON, pushes the joystick forward and runs one second of frames, then
 * checks that the player, the model's animation and the camera all responded through the
 * references named in the text.
 */
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "game/GameComponents.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerMovement.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerSceneFileTest, ASceneWiresThePlayerAndTheCamera) {
  // Goes before LoadText, because the JSON creates these components by type name.
  game::RegisterGameComponents();
  eng::LogCapture quiet;  // the joystick lines of every frame
  eng::Scene scene;
  std::string error;
  const bool loaded = eng::SceneLoader::LoadText(scene, R"({
    "objects": [
      { "name": "Joystick", "components": [ { "type": "Joystick" } ] },
      { "name": "Player", "tag": "Player",
        "components": [ { "type": "Rigidbody", "isKinematic": true },
                        { "type": "PlayerMovement", "_joystick": "Joystick", "_animatorController": "Player/Model",
                          "_moveSpeed": 4, "_rotateSpeed": 12 } ],
        "children": [ { "name": "Model", "components": [ { "type": "Animator" }, { "type": "AnimatorController" } ] } ] },
      { "name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -6], "rotation": [45, 0, 0],
        "components": [ { "type": "Camera" }, { "type": "CameraMovement", "_player": "Player", "_speed": 3 } ] }
    ] })",
                                                 "player.json", error);
  ASSERT_TRUE(loaded) << error;
  scene.FindFirst<eng::Joystick>()->SetAxes(0.0f, 1.0f);
  for (int i = 0; i < 60; ++i) scene.Step(1.0f / 60.0f);

  // One second at _moveSpeed 4 along +z: 60 steps of 1/60 s give 4 units.
  EXPECT_NEAR(scene.FindPath("Player")->transform.Position().z, 4.0f, 1e-3f);
  EXPECT_EQ(scene.FindPath("Player/Model")->GetComponent<eng::Animator>()->State(), "Run");
  // The camera starts at z -6, so ending near -2 means it travelled about 4 units, like the
  // player.
  EXPECT_NEAR(scene.FindPath("Main Camera")->transform.Position().z, -2.0f, 0.3f);
}

}  // namespace
