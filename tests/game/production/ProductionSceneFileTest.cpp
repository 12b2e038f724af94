// The production parts as a designer sets them up in the scene file.
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/ui/Image.h"
#include "game/GameComponents.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/production/TableInventory.h"

#include <gtest/gtest.h>

namespace {

// References are slash paths through the object tree, such as Hud/Bar/Fill, and templates are
// found under Templates/. A reference may name an object listed later: Grill points to Feeder. The
// numbers keep the run short: one item a second up to 3, flights of half a second at moveSpeed 2,
// and a counter for 5. The feeder stands 10 units from the grill, whose trigger reaches 2, so the
// player serves one of them at a time.
constexpr const char* kKitchen = R"({
  "templates": [ { "name": "Burger" }, { "name": "Served burger" } ],
  "objects": [
    { "name": "Player", "tag": "Player", "position": [100, 0, 100], "components": [
        { "type": "Rigidbody", "isKinematic": true },
        { "type": "Collider", "shape": "capsule", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0] } ] },
    { "name": "Grill", "components": [
        { "type": "Collider", "isTrigger": true, "size": [4, 10, 4] },
        { "type": "AudioSource", "clip": "sizzle" },
        { "type": "BurgerMaker", "machineId": "grill", "burgerGrillAnimators": ["Grill/Plate"],
          "imageComponent": "Hud/Status", "defaultSprite": "grill idle", "newSprite": "grill busy",
          "audioSource": "Grill", "burgerPopClip": "pop", "spawnInterval": 1, "burgerPrefab": "Templates/Burger",
          "TragetDestroy": "Arrow", "tableInventory": "Grill stack", "maxBurgerIndicator": "Hud/Full",
          "rotationSpeed": 0, "burgerOffset": 0.5, "burgerScale": [1, 1, 1],
          "progressBarParent": "Hud/Bar", "progressBar": "Hud/Bar/Fill", "maxBurgers": 3,
          "burgerFlyScript": "Feeder" } ],
      "children": [ { "name": "Plate", "components": [ { "type": "Animator" } ] } ] },
    { "name": "Grill stack", "position": [3, 1, 0] },
    { "name": "Arrow" },
    { "name": "Hud", "children": [
        { "name": "Status", "components": [ { "type": "Image" } ] },
        { "name": "Full", "components": [ { "type": "Image" } ] },
        { "name": "Bar", "children": [ { "name": "Fill", "components": [ { "type": "Image" } ] } ] } ] },
    { "name": "Feeder", "position": [0, 0, 10], "components": [
        { "type": "Collider", "isTrigger": true, "size": [2, 4, 2] },
        { "type": "AudioSource" },
        { "type": "BurgerFlyScript", "burgerMaker": "Grill", "tableTransform": "tableburger",
          "burgerPrefab": "Templates/Burger", "TragetDestroy": "Arrow", "moveSpeed": 2, "heightOffset": 4,
          "transferSound": "whoosh", "audioSource": "Feeder" } ] },
    { "name": "tableburger", "position": [10, 1, 0], "components": [
        { "type": "TableInventory", "itemPrefab": "Templates/Served burger", "maxCapacity": 5, "yOffset": 0.25 } ] }
  ]
})";

TEST(ProductionSceneFileTest, AMachineFeederAndCounterWiredInTheSceneFileWorkTogether) {
  // The loader needs the game's types registered before it meets them in the text.
  game::RegisterGameComponents();
  eng::Scene scene;
  std::string error;
  ASSERT_TRUE(eng::SceneLoader::LoadText(scene, kKitchen, "kitchen.json", error)) << error;
  auto* machine = scene.FindPath("Grill")->GetComponent<game::BurgerMaker>();
  auto* counter = scene.FindPath("tableburger")->GetComponent<game::TableInventory>();
  auto* player = scene.FindPath("Player")->GetComponent<eng::Rigidbody>();
  // Stops here on a missing component, since the rest of the test uses all three pointers.
  ASSERT_TRUE(machine && counter && player);
  // Starts after loading, so the log counts below cover the simulation alone.
  eng::LogCapture log;

  player->MoveTo({0, 0, 0});
  // 160 steps of 0.02 s make 3.2 s, enough for items at 1, 2 and 3 s, which is the capacity.
  for (int i = 0; i < 160; ++i) scene.Step(0.02f);
  EXPECT_EQ(machine->CountBurgersOnTable(), 3);
  EXPECT_TRUE(scene.FindPath("Hud/Full")->IsActive());
  EXPECT_EQ(scene.FindPath("Hud/Status")->GetComponent<eng::Image>()->sprite, "grill busy");

  player->MoveTo({0, 0, 10});
  // 200 steps make 4 s. Launches come at about 0, 1 and 2 s and flights last 0.5 s, so the last
  // item lands near 2.5 s.
  for (int i = 0; i < 200; ++i) scene.Step(0.02f);
  EXPECT_EQ(machine->CountBurgersOnTable(), 0);
  EXPECT_EQ(counter->ItemCount(), 3);
  EXPECT_EQ(log.Count("Burger instantiated, starting to move"), 3);
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 0);
  // Compares against the component itself, so the link must resolve from the object name Feeder to
  // its BurgerFlyScript.
  EXPECT_EQ(machine->burgerFlyScript.Get(), scene.FindPath("Feeder")->GetComponent<game::BurgerFlyScript>());
}

}  // namespace
