// Every component the level can name, built by code with none of its references set and
// put through a little play: frames, the player, a worker and a customer walking into its
// volume and out, its button actions, a pause and a quit. It reports what it misses once
// per reference and otherwise stays idle; nothing crashes.
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "game/GameComponents.h"
#include "game/production/MachineRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::string> TypeNames() {
  game::RegisterGameComponents();
  std::vector<std::string> names;
  for (const auto& type : eng::ComponentRegistry::Instance().Types()) names.push_back(type->Name());
  return names;
}

// Whatever a bare component writes (a save file, preferences) goes to a folder of its own.
class BareComponent : public ::testing::TestWithParam<std::string> {
protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.Path());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

private:
  TempFolder dir_;
  std::filesystem::path previous_;
};

TEST_P(BareComponent, StaysIdleAndReportsEachMissingReferenceOnce) {
  const eng::ComponentType* type = eng::ComponentRegistry::Instance().Find(GetParam());
  ASSERT_NE(type, nullptr);
  eng::LogCapture log;
  {
    eng::Scene scene;
    eng::GameObject& object = scene.CreateObject("Bare");
    auto& volume = object.AddComponent<eng::Collider>();
    volume.isTrigger = true;
    volume.size = {3.0f, 3.0f, 3.0f};
    eng::Component& component = type->AddTo(object);
    Walker player{scene, "Player"}, worker{scene, "Worker"}, customer{scene, "Npc"};
    RunFor(scene, 1.0f);
    for (Walker* who : {&player, &worker, &customer}) {
      who->StandAt(object);
      RunFor(scene, 2.0f);
    }
    for (const auto& action : type->Actions()) action.invoke(component);
    RunFor(scene, 1.0f);
    for (Walker* who : {&player, &worker, &customer}) {
      who->WalkAway();
      RunFor(scene, 0.5f);
    }
    scene.Pause(true);
    scene.Pause(false);
    for (const auto& action : type->Actions()) action.invoke(component);
    RunFor(scene, 1.0f);
    scene.Quit();
  }
  std::map<std::string, int> errors;
  for (const eng::LogLine& line : log.Lines())
    if (line.level == eng::LogLevel::Error) ++errors[line.text];
  for (const auto& [text, count] : errors) EXPECT_EQ(count, 1) << text;
}

INSTANTIATE_TEST_SUITE_P(Registered, BareComponent, ::testing::ValuesIn(TypeNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
