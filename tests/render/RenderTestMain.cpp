// The render tests' program. Run as `test_render --shot ...` it is the window side of a
// screenshot test: it loads a scene, renders it through the window layer and writes the
// PNG (the tests start it under a virtual display). Otherwise it runs the tests.
#include "tests/render/ScreenshotRun.h"

#include "app/window/WindowRunner.h"
#include "engine/ads/TestAdService.h"
#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Renderer.h"
#include "game/GameComponents.h"
#include "game/money/MoneyManager.h"
#include "game/persistence/SaveManager.h"
#include "game/service/Chair.h"
#include "render/EdgeArrow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// The restaurant at a moment of its first loop, stepped without drawing: "grill" (bought,
// the cook at its stand until the stack is full), "sell" (the cook at the sell station
// with a customer waiting for an order), "chairs" and "door" (the cook beside the front
// chair nearest the west wall, at the door), "pad-short" and "pad-on" (the cook a step short
// of the soda machine's pay point, and on it paying with too few coins for all of it), "hud"
// (the ad offer ready and the bonus timer up) or "panel" (the settings panel open).
// A "-bare" ending hides every sign in the world before the picture. Prints where the
// cook's chest and head land on the screen, at a pay point where its pad and the front of
// his feet ring do, and the edge arrow, if the guide is out of sight.
void Stage(eng::Scene& scene, const std::string& what, eng::Vec2 screen, const std::filesystem::path& saves) {
  scene.GetInput().screenSize = screen;
  // A new game, saved where the test cleans up; the first frame loads it.
  for (game::SaveManager* manager : scene.FindAll<game::SaveManager>()) manager->SetDataFolder(saves);
  scene.Step(1.0f / 60.0f);
  const bool bare = what.size() > 5 && what.compare(what.size() - 5, 5, "-bare") == 0;
  const std::string moment = bare ? what.substr(0, what.size() - 5) : what;
  auto set = [&](const char* path, bool active) {
    if (eng::GameObject* o = scene.FindPath(path)) o->SetActive(active);
  };
  eng::GameObject* player = scene.FindFirstWithTag("Player");
  auto standAt = [&](eng::Vec3 at) {
    if (!player) return;
    if (auto* body = player->GetComponent<eng::Rigidbody>()) body->MoveTo(at);
    else player->transform.SetPosition(at);
  };
  if (moment == "grill" || moment == "sell" || moment == "chairs" || moment == "door") {
    set("StartMony", false);
    set("GrillPurchaseSpot", false);
    set("GrillStation", true);
    eng::Vec3 chair{1e9f};
    for (const game::Chair* c : scene.FindAll<game::Chair>()) {
      const eng::Vec3 p = c->OwnerTransform().Position();
      if (p.x + p.z < chair.x + chair.z) chair = p;
    }
    standAt(moment == "grill"    ? eng::Vec3(38.0f, 1.5f, 12.5f)
            : moment == "sell"   ? eng::Vec3(38.0f, 1.5f, 5.6f)
            : moment == "chairs" ? eng::Vec3(chair.x + 0.8f, 1.5f, chair.z)
                                 : eng::Vec3(40.0f, 1.5f, -10.0f));
  }
  eng::GameObject* pad = scene.FindPath("BuySoda");
  const bool atPad = moment == "pad-short" || moment == "pad-on";
  if (atPad && pad && player) {
    set("StartMony", false);
    if (auto* wallet = scene.FindFirst<game::MoneyManager>()) {
      wallet->playerMoney = 100;
      wallet->UpdateMoneyUI();
    }
    // Short: his body's reach ends 0.3 before the pad's edge.
    const eng::Vec3 centre = pad->transform.Position();
    const float reach = player->GetComponent<eng::Collider>()->radius;
    standAt(moment == "pad-on" ? centre : centre - eng::Vec3(0.0f, 0.0f, 0.6f + reach + 0.3f));
  }
  if (moment == "hud") {
    set("HUD/AdOffer", true);
    set("HUD/Bonus", true);
  }
  if (moment == "panel") set("HUD/SettingsPanel", true);
  for (int i = 0; i < 60 * 20; ++i) scene.Step(1.0f / 60.0f);
  if (moment == "hud")  // as a loaded ad leaves it
    if (eng::GameObject* offer = scene.FindPath("HUD/AdOffer"))
      if (auto* button = offer->GetComponent<eng::Button>()) button->interactable = true;
  if (bare)
    for (eng::Canvas* canvas : scene.FindAll<eng::Canvas>())
      if (canvas->worldSpace) canvas->Owner().SetActive(false);
  const eng::Camera* camera = eng::Camera::Main(scene);
  if (player && camera) {
    eng::Vec2 chest, head;
    const eng::Vec3 feet = player->transform.Position();
    if (camera->WorldToScreen(feet + eng::Vec3(0, 1.1f, 0), screen, chest) &&
        camera->WorldToScreen(feet + eng::Vec3(0, 1.6f, 0), screen, head))
      std::printf("cook at %.1f %.1f %.1f %.1f\n", chest.x, chest.y, head.x, head.y);
    eng::Vec2 lo(1e9f), hi(-1e9f), front;
    if (atPad && pad) {
      const eng::Vec3 half = 0.5f * pad->GetComponent<eng::Renderer>()->size;
      for (const eng::Vec3 c : {eng::Vec3(-half.x, 0, -half.z), eng::Vec3(half.x, 0, -half.z), eng::Vec3(-half.x, 0, half.z),
                                eng::Vec3(half.x, 0, half.z)}) {
        eng::Vec2 at;
        camera->WorldToScreen(pad->transform.Position() + c, screen, at);
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
      }
      // The ring's edge nearest the camera, which his legs do not hide.
      const float reach = player->GetComponent<eng::Collider>()->radius;
      camera->WorldToScreen(feet + eng::Vec3(0.0f, 0.09f, -reach), screen, front);
      std::printf("pad at %.1f %.1f %.1f %.1f ring at %.1f %.1f\n", lo.x, lo.y, hi.x, hi.y, front.x, front.y);
    }
  }
  if (const std::optional<render::EdgeArrow> edge = render::EdgeArrow::For(scene, screen))
    std::printf("edge arrow at %.1f %.1f %.1f\n", edge->center.x, edge->center.y, edge->size);
}

// --shot SCENE OUT WIDTH HEIGHT FRAMES [ads|stick|grow|MOMENT]: "ads" shows the test ad and
// banner, "stick" holds the joystick down at 900,500 pushed 60 pixels right, "grow" brings
// the shapes below other objects in two a frame; a moment of the restaurant is staged by
// Stage.
int RenderShot(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: %s %s SCENE OUT WIDTH HEIGHT FRAMES [ads|stick|grow|MOMENT]\n", argv[0], render_test::kShotFlag);
    return 2;
  }
  game::RegisterGameComponents();
  // Where a staged level saves; gone after the scene.
  struct SaveFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("render-shot-" + std::to_string(::getpid()));
    ~SaveFolder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } saves;
  eng::Scene scene;
  std::string error;
  if (!eng::SceneLoader::LoadFile(scene, argv[2], error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 3;
  }
  const std::string extra = argc > 7 ? argv[7] : "";
  if (extra == "stick")
    if (auto* stick = scene.FindFirst<eng::Joystick>()) {
      stick->PointerDown({900, 500});
      stick->Drag({960, 500});
    }
  if (extra == "ads") {
    eng::TestAdSettings settings;
    settings.endsByItself = false;
    auto ads = std::make_shared<eng::TestAdService>(settings);
    scene.SetAdService(ads);
    ads->Initialize("test-game", true, nullptr);
    ads->Update(1.0f);
    ads->Load("Rewarded", nullptr);
    ads->LoadBanner("Banner", {});
    ads->Update(2.0f);
    ads->Show("Rewarded", nullptr);
    ads->ShowBanner("Banner", {});
  }
  app::WindowOptions options;
  options.screenshot = argv[3];
  options.width = std::atoi(argv[4]);
  options.height = std::atoi(argv[5]);
  options.frames = std::atoi(argv[6]);
  options.sound = false;
  if (extra == "grow") {
    // The shapes below other objects start switched off and come on two a frame, so the
    // world's shapes outgrow the room the renderer gave them at first.
    std::vector<eng::GameObject*> later;
    for (eng::Renderer* shape : scene.FindAll<eng::Renderer>())
      if (shape->Owner().transform.Parent()) later.push_back(&shape->Owner());
    for (eng::GameObject* object : later) object->SetActive(false);
    options.beforeStep = [later, next = size_t{0}]() mutable {
      for (int i = 0; i < 2 && next < later.size(); ++i) later[next++]->SetActive(true);
    };
  }
  if (!extra.empty() && extra != "stick" && extra != "ads" && extra != "grow") {
    std::filesystem::create_directories(saves.path);
    Stage(scene, extra, eng::Vec2(static_cast<float>(options.width), static_cast<float>(options.height)), saves.path);
  }
  return app::RunWindow(scene, options);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == render_test::kShotFlag) return RenderShot(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
