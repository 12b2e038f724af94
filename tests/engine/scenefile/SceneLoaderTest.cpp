/*
 * Loads levels from JSON text into a scene and checks both the objects that come out and the exact
 * message when something is wrong. Spawner and Door are test components that list their fields by
 * name; SetUp registers them beside the engine's own, since the loader finds a type by the name
 * given in the file. Loading resolves paths into references, copies templates with overrides and
 * connects button actions. A failing load returns false and leaves its reason in the error string.
 */
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/EngineComponents.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::Ref;

// Has one field of each kind the loader is tested with: numbers, a flag, text, a vector,
// references to an object and to a component, a list of references, and an action a button can
// call.
struct Spawner : eng::Behaviour {
  float interval = 3.0f;
  int count = 0;
  bool enabled = false;
  std::string label;
  eng::Vec3 offset{0.0f};
  Ref<eng::GameObject> prefab;
  // The file gives the path of an object here, and the loader looks up the Collider on it. An
  // object without one is an error.
  Ref<eng::Collider> zone;
  std::vector<Ref<eng::GameObject>> markers;
  int clicks = 0;
  void Click() { ++clicks; }
  static void Fields(eng::FieldList<Spawner>& f) {
    f.add("interval", &Spawner::interval)
        .add("count", &Spawner::count)
        .add("enabled", &Spawner::enabled)
        .add("label", &Spawner::label)
        .add("offset", &Spawner::offset)
        .add("prefab", &Spawner::prefab)
        .add("zone", &Spawner::zone)
        .add("markers", &Spawner::markers)
        .action("Click", &Spawner::Click);
  }
};

// A door that cannot swing without its leaf and hinges.
struct Door : eng::Behaviour {
  Ref<eng::GameObject> leaf;
  std::vector<Ref<eng::GameObject>> hinges;
  float speed = 1.0f;
  int swings = 0;
  void OnFrame() override {
    // Asked in each frame, so a door whose missing reference is filled in later starts to swing.
    if (HasRequiredFields()) ++swings;
  }
  static void Fields(eng::FieldList<Door>& f) {
    // A required field must be set by the time the load ends. For a list this means that no entry
    // is empty; a list without entries passes.
    f.required("leaf", &Door::leaf).required("hinges", &Door::hinges).add("speed", &Door::speed);
  }
};

class SceneLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Without this the names Collider and Button in the test levels would be unknown types.
    eng::RegisterEngineComponents();
    eng::ComponentRegistry::Instance().Register<Spawner>("Spawner");
    eng::ComponentRegistry::Instance().Register<Door>("Door");
  }
  // The file name is only a label that opens the error messages; nothing is read from disk here.
  bool Load(const std::string& text) { return eng::SceneLoader::LoadText(scene, text, "level.json", error); }
  eng::Scene scene;
  std::string error;
};

// A level that uses templates, nesting, copies and references together. The grill names itself and
// its own parent by path, the second chair is a copy without an override, and the button names an
// object, a component and an action in one string.
const char* kLevel = R"({
  "templates": [
    { "name": "Customer", "tag": "Npc", "components": [ { "type": "Collider", "radius": 0.3, "shape": "capsule" } ] },
    { "name": "Chair", "components": [ { "type": "Spawner", "count": 1 } ],
      "children": [ { "name": "Seat", "position": [0, 0.5, 0] } ] }
  ],
  "objects": [
    { "name": "Kitchen", "position": [10, 0, 0], "rotation": [0, 90, 0], "children": [
      { "name": "Grill", "components": [
        { "type": "Collider", "isTrigger": true, "size": [2, 1, 2] },
        { "type": "Spawner", "interval": 12, "count": 2, "enabled": true, "label": "grill", "offset": [1, 2, 3],
          "prefab": "Templates/Customer", "zone": "Kitchen/Grill", "markers": ["Kitchen", "Kitchen/Grill"] } ] } ] },
    { "name": "Chair1", "copyOf": "Chair", "position": [1, 0, 1], "override": [ { "type": "Spawner", "count": 5 } ] },
    { "name": "Chair2", "copyOf": "Chair", "position": [2, 0, 1], "active": false },
    { "name": "Hud", "components": [ { "type": "Button", "onClick": ["Kitchen/Grill#Spawner.Click"] } ] }
  ]
})";

TEST_F(SceneLoaderTest, BuildsObjectsFieldsReferencesAndCopies) {
  ASSERT_TRUE(Load(kLevel)) << error;
  auto* grill = scene.FindPath("Kitchen/Grill");
  ASSERT_NE(grill, nullptr);
  // The file gives the grill no position, so it stands at its parent's x of 10.
  EXPECT_NEAR(grill->transform.Position().x, 10.0f, 1e-5f);
  auto* s = grill->GetComponent<Spawner>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->interval, 12.0f);
  EXPECT_EQ(s->count, 2);
  EXPECT_TRUE(s->enabled);
  EXPECT_EQ(s->label, "grill");
  EXPECT_EQ(s->offset, eng::Vec3(1, 2, 3));
  EXPECT_EQ(s->prefab.Get(), scene.FindPath("Templates/Customer"));
  // The path names the grill itself, and the typed reference ends up at the collider on it.
  EXPECT_EQ(s->zone.Get(), grill->GetComponent<eng::Collider>());
  ASSERT_EQ(s->markers.size(), 2u);
  EXPECT_EQ(s->markers[0].Get(), scene.FindPath("Kitchen"));

  auto* chair1 = scene.FindPath("Chair1");
  ASSERT_NE(chair1, nullptr);
  EXPECT_EQ(chair1->GetComponent<Spawner>()->count, 5) << "overrides apply to the copy";
  // The override of 5 for the first chair changed neither the template nor this copy, which keeps
  // the template's 1.
  EXPECT_EQ(scene.FindPath("Chair2")->GetComponent<Spawner>()->count, 1);
  EXPECT_FALSE(scene.FindPath("Chair2")->IsActive());
  // Copying brings the children along: the seat is 0.5 above a chair that stands at height 0.
  EXPECT_NEAR(scene.FindPath("Chair1/Seat")->transform.Position().y, 0.5f, 1e-5f);

  scene.FindPath("Hud")->GetComponent<eng::Button>()->Click();
  // The click travels from the button through the action named in the file to this very spawner.
  EXPECT_EQ(s->clicks, 1);
  EXPECT_EQ(scene.FindWithTag("Npc").size(), 0u) << "templates stay out of the world";
}

TEST_F(SceneLoaderTest, EveryMistakeStopsTheLoadWithOneClearError) {
  // Each row holds a single mistake, and the whole message is compared, so it must name the file,
  // the place and the cause word for word.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "intervl": 2}]}]})",
       "level.json: object 'A': component Spawner: unknown field 'intervl'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "interval": "fast"}]}]})",
       "level.json: object 'A': component Spawner, field 'interval': expected a number, got a string"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "count": 2.5}]}]})",
       "level.json: object 'A': component Spawner, field 'count': expected an integer, got a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "prefab": "Templates/Nope"}]}]})",
       "level.json: object 'A': component Spawner, field 'prefab': no object at path 'Templates/Nope'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Spawner", "zone": "A"}]}]})",
       "level.json: object 'A': component Spawner, field 'zone': object 'A' has no component Collider"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Spawnr"}]}]})",
       "level.json: object 'A': unknown component type 'Spawnr'"},
      {R"({"objects": [{"name": "A", "postion": [1, 2, 3]}]})", "level.json: object 'A': unknown key 'postion'"},
      {R"({"objects": [{"name": "A"}, {"name": "A"}]})", "level.json: object 'A': another object has the same path"},
      {R"({"objects": [{"name": "A", "copyOf": "Ghost"}]})", "level.json: object 'A': no template named 'Ghost'"},
      {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
       "level.json: object 'A': position: expected an array of 3 numbers, got an array"},
      {R"({"objects": [{"name": "H", "components": [{"type": "Button", "onClick": ["H#Button.Explode"]}]}]})",
       "level.json: object 'H': component Button, field 'onClick': element 0: 'Button' has no action 'Explode'"},
      {R"([1, 2])", "level.json: the document must be a JSON object"},
  };
  for (const auto& c : cases) {
    // A new scene for each row keeps whatever a failed load left behind out of the next one.
    eng::Scene fresh;
    std::string e;
    EXPECT_FALSE(eng::SceneLoader::LoadText(fresh, c.text, "level.json", e)) << c.text;
    EXPECT_EQ(e, c.expected) << c.text;
  }
}

TEST_F(SceneLoaderTest, ARequiredReferenceLeftEmptyStopsTheLoad) {
  // A reference that is left out and one written as null count as the same mistake. An empty entry
  // beside a good one fails the list too, and a template is checked even though no object copies
  // it.
  const struct {
    const char* text;
    const char* expected;  // empty: the level loads
  } cases[] = {
      {R"({"objects": [{"name": "D", "components": [{"type": "Door", "hinges": []}]}]})",
       "level.json: object 'D': component Door: required field 'leaf' is not set"},
      {R"({"objects": [{"name": "D", "components": [{"type": "Door", "leaf": null, "hinges": []}]}]})",
       "level.json: object 'D': component Door: required field 'leaf' is not set"},
      {R"({"objects": [{"name": "D", "children": [{"name": "L"}],
           "components": [{"type": "Door", "leaf": "D/L", "hinges": ["D/L", null]}]}]})",
       "level.json: object 'D': component Door: required field 'hinges' is not set"},
      {R"({"templates": [{"name": "T", "components": [{"type": "Door", "hinges": []}]}]})",
       "level.json: object 'Templates/T': component Door: required field 'leaf' is not set"},
      // An empty list holds no empty entry; a copy's references follow it to its own parts.
      {R"({"objects": [{"name": "D", "children": [{"name": "L"}],
           "components": [{"type": "Door", "leaf": "D/L", "hinges": []}]}]})", ""},
      {R"({"templates": [{"name": "T", "children": [{"name": "L"}],
           "components": [{"type": "Door", "leaf": "Templates/T/L", "hinges": ["Templates/T/L"]}]}],
           "objects": [{"name": "D", "copyOf": "T"}]})", ""},
  };
  for (const auto& c : cases) {
    eng::Scene fresh;
    std::string e;
    // One comparison serves both kinds of row: the load must succeed exactly when the row expects
    // no error.
    EXPECT_EQ(eng::SceneLoader::LoadText(fresh, c.text, "level.json", e), *c.expected == '\0') << c.text;
    EXPECT_EQ(e, c.expected) << c.text;
  }
}

TEST_F(SceneLoaderTest, AComponentBuiltByCodeWithoutARequiredReferenceSaysSoOnceAndStaysIdle) {
  // Must exist before the first step, or the message would not be caught.
  eng::LogCapture log;
  Door& door = scene.CreateObject("D").AddComponent<Door>();
  // The field is found missing in each of these frames, but only one message may come of it.
  for (int i = 0; i < 5; ++i) scene.Step(0.02f);
  EXPECT_EQ(door.swings, 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error, "Door on 'D' has no leaf"), 1);
  // No other error was logged: the empty list of hinges is not reported as missing.
  EXPECT_EQ(log.CountLevel(eng::LogLevel::Error), 1);
  // Any object satisfies the check, so the door's own will do. The next step then swings once,
  // which shows that the earlier failure was not remembered.
  door.leaf = door.Owner();
  scene.Step(0.02f);
  EXPECT_EQ(door.swings, 1);
}

TEST_F(SceneLoaderTest, BrokenJsonAndMissingFilesAreReported) {
  EXPECT_FALSE(Load(R"({"objects": [)"));
  // Only the start of the message is fixed here, so the test looks for a part of it instead of
  // comparing the whole.
  EXPECT_NE(error.find("level.json: not valid JSON"), std::string::npos) << error;
  eng::Scene other;
  EXPECT_FALSE(eng::SceneLoader::LoadFile(other, "/nonexistent/level.json", error));
  EXPECT_NE(error.find("/nonexistent/level.json: cannot read the scene file"), std::string::npos) << error;
}

TEST_F(SceneLoaderTest, DeepNestingIsRefusedNotFollowedToTheEnd) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < 200; ++i) text += R"({"name": "n", "children": [)";
  // Closes what the loop above opened, so the text is balanced and its 200 levels are the only
  // reason to refuse it.
  for (int i = 0; i < 200; ++i) text += "]}";
  text += "]}";
  EXPECT_FALSE(Load(text));
  EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

}  // namespace
