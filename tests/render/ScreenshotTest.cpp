// The window layer's screenshot path on a small scene of the test's own, under a virtual
// display: the picture must show the world from the scene's camera and the interface.
#include "tests/render/ScreenshotRun.h"

#include "render/UiLayout.h"

#include "engine/input/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/storage/Preferences.h"
#include "game/ads/SettingsManager.h"
#include "game/persistence/SaveManager.h"
#include "game/GameComponents.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace {

using eng::Vec2;
using eng::Vec3;

const std::string kScene = RESTAURANT_SOURCE_DIR "/tests/render/data/small-scene.json";
const std::string kLevel = RESTAURANT_SOURCE_DIR "/scenes/restaurant.json";

struct Rgb {
  float r, g, b;
};

Rgb PixelAt(const render_test::Picture& p, int x, int y) {
  const uint8_t* q = p.At(x, y);
  return {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f};
}

class ScreenshotTest : public testing::Test {
protected:
  void SetUp() override {
    if (render_test::FindXvfbRun().empty()) GTEST_SKIP() << "xvfb-run is not installed (apt-get install xvfb xauth)";
    game::RegisterGameComponents();
    std::string error;
    ASSERT_TRUE(eng::SceneLoader::LoadFile(scene, sceneFile, error)) << error;
    folder = std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  render_test::ShotResult Shoot(int w, int h, const std::string& extra = "", const std::string& sceneFile = kScene) {
    auto r = render_test::Shoot(sceneFile, (folder / "shot.png").string(), w, h, 20, extra);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.picture.width, w);
    EXPECT_EQ(r.picture.height, h);
    return r;
  }
  // Where a screen-space element of the scene lands on a w x h screen.
  eng::UiFrame FrameOf(const std::string& path, Vec2 screen) {
    const eng::GameObject* target = scene.FindPath(path);
    EXPECT_NE(target, nullptr) << path;
    eng::UiFrame found;
    for (const eng::Canvas* canvas : eng::RootCanvases(scene, false))
      eng::VisitCanvas(canvas->Owner(), eng::ScreenFrame(screen), [&](const eng::GameObject& o, const eng::UiFrame& f) {
        if (&o == target) found = f;
      });
    return found;
  }
  // Share of the frame's pixels that match.
  template <class F>
  static float Share(const render_test::Picture& p, const eng::UiFrame& f, F&& match) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(f.Min().y); y < static_cast<int>(f.Max().y); ++y)
      for (int x = static_cast<int>(f.Min().x); x < static_cast<int>(f.Max().x); ++x) {
        if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
        ++all;
        if (match(PixelAt(p, x, y))) ++hits;
      }
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
  }
  // White text: light glyph pixels, far from filling the rectangle.
  static void ExpectLightText(const render_test::Picture& p, const eng::UiFrame& f, const char* what) {
    const float light = Share(p, f, [](Rgb c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; });
    EXPECT_GT(light, 0.015f) << what;
    EXPECT_LT(light, 0.6f) << what;
  }
  // The small scene with every label emptied.
  std::string SceneWithoutTexts() {
    std::ifstream in(kScene);
    eng::Json doc = eng::Json::parse(in);
    std::function<void(eng::Json&)> blank = [&](eng::Json& o) {
      if (o.contains("components"))
        for (auto& c : o["components"])
          if (c["type"] == "Text") c["text"] = "";
      if (o.contains("children"))
        for (auto& child : o["children"]) blank(child);
    };
    for (auto& o : doc["objects"]) blank(o);
    const std::string path = (folder / "no-texts.json").string();
    std::ofstream(path) << doc.dump(1);
    return path;
  }
  // Share of the frame where two pictures differ clearly.
  static float Changed(const render_test::Picture& a, const render_test::Picture& b, const eng::UiFrame& f) {
    int hits = 0, all = 0;
    for (int y = static_cast<int>(f.Min().y); y < static_cast<int>(f.Max().y); ++y)
      for (int x = static_cast<int>(f.Min().x); x < static_cast<int>(f.Max().x); ++x) {
        const Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
        ++all;
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.6f) ++hits;
      }
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
  }
  // The colour drawn where a world point lands.
  Rgb WorldPixel(const render_test::Picture& p, Vec3 world) {
    const eng::Camera* camera = eng::Camera::Main(scene);
    Vec2 at;
    EXPECT_TRUE(camera && camera->WorldToScreen(world, Vec2(p.width, p.height), at));
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x < p.width && at.y < p.height) << at.x << "," << at.y;
    return PixelAt(p, static_cast<int>(at.x), static_cast<int>(at.y));
  }

  std::string sceneFile = kScene;
  eng::Scene scene;
  std::filesystem::path folder;
};

TEST_F(ScreenshotTest, LandscapeShowsTheWorldFromTheCameraAndTheHud) {
  const auto shot = Shoot(1280, 720);
  const auto& p = shot.picture;
  ASSERT_FALSE(p.rgb.empty());

  std::set<uint32_t> colours;
  for (int y = 0; y < p.height; y += 3)
    for (int x = 0; x < p.width; x += 3) {
      const uint8_t* q = p.At(x, y);
      colours.insert((q[0] >> 3) << 10 | (q[1] >> 3) << 5 | (q[2] >> 3));
    }
  EXPECT_GT(colours.size(), 400u) << "a flat or blank picture";

  // Objects sit where the camera sees them, in their own colours.
  const Rgb counter = WorldPixel(p, {-3.0f, 0.45f, 2.1f});
  EXPECT_GT(counter.r, counter.g + 0.25f);
  EXPECT_GT(counter.r, counter.b + 0.25f);
  const Rgb money = WorldPixel(p, {2.2f, 0.1f, -1.5f});
  EXPECT_GT(money.g, money.r + 0.1f);
  EXPECT_GT(money.g, money.b + 0.1f);
  const Rgb floor = WorldPixel(p, {5.0f, 0.0f, -3.0f});
  EXPECT_GT(floor.r, 0.6f);
  EXPECT_GT(floor.r, floor.b + 0.05f);
  const Rgb sky = PixelAt(p, p.width - 3, 3);  // past the walls: the camera's background
  EXPECT_NEAR(sky.r, 0.55f, 0.02f);
  EXPECT_NEAR(sky.g, 0.75f, 0.02f);
  EXPECT_NEAR(sky.b, 0.9f, 0.02f);

  // The labels' rectangles hold their texts: the same picture without them differs there,
  // in glyph-sized parts, and nowhere else on the interface.
  ExpectLightText(p, FrameOf("HUD/Wallet/Amount", {1280, 720}), "wallet amount");
  const auto bare = Shoot(1280, 720, "", SceneWithoutTexts());
  ASSERT_FALSE(bare.picture.rgb.empty());
  for (const char* label : {"HUD/Wallet/Amount", "HUD/Ad button/Label", "HUD/Bonus"}) {
    const float changed = Changed(p, bare.picture, FrameOf(label, {1280, 720}));
    EXPECT_GT(changed, 0.03f) << label;
    EXPECT_LT(changed, 0.6f) << label;
  }
  for (const char* plain : {"HUD/Wallet/Icon", "HUD/Sound"})
    EXPECT_EQ(Changed(p, bare.picture, FrameOf(plain, {1280, 720})), 0.0f) << plain;
}

// Shapes that come in frame by frame outgrow the room the renderer gave them at first: the
// picture is the one drawn with all of them there from the first frame.
TEST_F(ScreenshotTest, ShapesComingInFrameByFrameDrawAsIfTheyHadBeenThereFromTheStart) {
  const auto all = Shoot(640, 360);
  const auto grown = Shoot(640, 360, "grow");
  ASSERT_EQ(all.picture.rgb.size(), grown.picture.rgb.size());
  EXPECT_TRUE(all.picture.rgb == grown.picture.rgb);
}

TEST_F(ScreenshotTest, PortraitKeepsTheHudOnScreen) {
  const auto shot = Shoot(720, 1280);
  const auto& p = shot.picture;
  ASSERT_FALSE(p.rgb.empty());
  const eng::UiFrame wallet = FrameOf("HUD/Wallet/Amount", {720, 1280});
  EXPECT_LE(wallet.Max().x, 720.0f);
  ExpectLightText(p, wallet, "wallet amount");
  const Rgb floor = WorldPixel(p, {1.0f, 0.0f, -4.0f});
  EXPECT_GT(floor.r, 0.6f);
}

TEST_F(ScreenshotTest, TestAdCoversTheGameWithItsButtons) {
  const auto shot = Shoot(1280, 720, "ads");
  const auto& p = shot.picture;
  ASSERT_FALSE(p.rgb.empty());
  const eng::UiFrame screen = eng::ScreenFrame({1280, 720});
  EXPECT_GT(Share(p, screen, [](Rgb c) { return c.r + c.g + c.b < 0.6f; }), 0.6f) << "the game shows through";
  // Skip at the top right, the same frame the window takes taps in.
  const eng::UiFrame skip = eng::PlaceFrame(screen, {1, 0}, {1, 0}, {-20, 20}, {150, 60});
  ExpectLightText(p, skip, "Skip");
  EXPECT_GT(Share(p, skip, [](Rgb c) { return std::abs(c.r - 0.3f) < 0.05f && std::abs(c.b - 0.38f) < 0.05f; }), 0.3f);
}

TEST_F(ScreenshotTest, AHeldJoystickShowsItsKnobWhereTheFingerIs) {
  const auto held = Shoot(1280, 720, "stick");
  const auto& p = held.picture;
  ASSERT_FALSE(p.rgb.empty());
  auto light = [](Rgb c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
  const eng::UiFrame knob{{940, 480}, {1, 1}, {40, 40}};  // around 960,500
  EXPECT_GT(Share(p, knob, light), 0.9f);
  const eng::UiFrame untouched{{1000, 600}, {1, 1}, {40, 40}};  // below the base ring
  EXPECT_LT(Share(p, untouched, light), 0.1f);
}

TEST_F(ScreenshotTest, AnUnwritablePictureIsAClearFailure) {
  const auto r = render_test::Shoot(kScene, "/nonexistent-folder/shot.png", 320, 200, 1);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("Screenshot failed: cannot write /nonexistent-folder/shot.png"), std::string::npos) << r.output;
}

// The restaurant itself on the four screens a phone game must fit: a small phone and a
// large one held upright, a laptop and a wide phone held sideways.
struct Screen {
  int w, h;
};

class LevelShots : public ScreenshotTest, public testing::WithParamInterface<Screen> {
protected:
  LevelShots() { sceneFile = kLevel; }
  Vec2 Size() const { return Vec2(GetParam().w, GetParam().h); }
  // A moment of the first loop (see RenderTestMain.cpp), drawn once.
  render_test::ShotResult Moment(const std::string& moment) {
    auto r = render_test::Shoot(kLevel, (folder / (moment + ".png")).string(), GetParam().w, GetParam().h, 0, moment);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.picture.width, GetParam().w);
    return r;
  }
  // The screen-space frames of the interface's top-level elements that are showing.
  std::vector<std::pair<std::string, eng::UiFrame>> HudRegions() {
    std::vector<std::pair<std::string, eng::UiFrame>> out;
    const eng::GameObject* hud = scene.FindPath("HUD");
    for (const eng::GameObject* child : hud->transform.Children())
      if (child->IsActive() && child->GetComponent<eng::Rect>())
        out.emplace_back(child->Name(), FrameOf("HUD/" + child->Name(), Size()));
    return out;
  }
  // Every button showing, with its size in reference pixels.
  std::vector<std::pair<std::string, Vec2>> Buttons() {
    std::vector<std::pair<std::string, Vec2>> out;
    for (const eng::Canvas* canvas : eng::RootCanvases(scene, false))
      eng::VisitCanvas(canvas->Owner(), eng::ScreenFrame(Size()), [&](const eng::GameObject& o, const eng::UiFrame& f) {
        if (o.GetComponent<eng::Button>()) out.emplace_back(o.Path(), (f.Max() - f.Min()) / eng::HudScale(Size()));
      });
    return out;
  }
  void ExpectOnScreen(const eng::UiFrame& f, const std::string& what) {
    EXPECT_GE(f.Min().x, 0.0f) << what;
    EXPECT_GE(f.Min().y, 0.0f) << what;
    EXPECT_LE(f.Max().x, Size().x) << what;
    EXPECT_LE(f.Max().y, Size().y) << what;
  }
};

bool Overlap(const eng::UiFrame& a, const eng::UiFrame& b) {
  return a.Min().x < b.Max().x && b.Min().x < a.Max().x && a.Min().y < b.Max().y && b.Min().y < a.Max().y;
}

TEST_P(LevelShots, TheHudStaysOnScreenApartAndLargeEnoughToTouch) {
  for (const char* path : {"HUD/AdOffer", "HUD/Bonus", "HUD/Shortfall"}) scene.FindPath(path)->SetActive(true);
  const auto regions = HudRegions();
  ASSERT_GE(regions.size(), 4u);
  for (size_t i = 0; i < regions.size(); ++i) {
    ExpectOnScreen(regions[i].second, regions[i].first);
    for (size_t j = i + 1; j < regions.size(); ++j)
      EXPECT_FALSE(Overlap(regions[i].second, regions[j].second)) << regions[i].first << " and " << regions[j].first;
  }
  scene.FindPath("HUD/SettingsPanel")->SetActive(true);
  ExpectOnScreen(FrameOf("HUD/SettingsPanel", Size()), "settings panel");
  const auto buttons = Buttons();
  EXPECT_GE(buttons.size(), 5u) << "the corner button, the ad offer, the sound and vibration switches, close";
  for (const auto& [path, size] : buttons) {
    EXPECT_GE(size.x, 44.0f) << path;
    EXPECT_GE(size.y, 44.0f) << path;
  }

  // The pictures: the amount in the wallet, the offer and the open panel are drawn there.
  const auto hud = Moment("hud");
  ASSERT_FALSE(hud.picture.rgb.empty());
  ExpectLightText(hud.picture, FrameOf("HUD/Wallet/Label", Size()), "wallet amount");
  auto dark = [](Rgb c) { return c.r < 0.35f && c.g < 0.35f && c.b < 0.4f; };
  EXPECT_GT(Share(hud.picture, FrameOf("HUD/AdOffer", Size()), dark), 0.3f) << "the ad offer's panel";
  const auto panel = Moment("panel");
  ASSERT_FALSE(panel.picture.rgb.empty());
  auto cream = [](Rgb c) { return c.r > 0.9f && c.g > 0.88f && c.b > 0.82f; };
  EXPECT_GT(Share(panel.picture, FrameOf("HUD/SettingsPanel", Size()), cream), 0.5f);
  ExpectOnScreen(FrameOf("HUD/SettingsPanel/Sound/Toggle", Size()), "sound switch");
}

// Open, the settings panel shows a player the settings, each on a row of its own, and that
// the game stands still; the test ads and saving a recording show only with the developer
// switch, and then on screen too, large enough to touch and clear of the settings.
TEST_P(LevelShots, TheSettingsPanelShowsPlayersTheirSettingsAndDevelopersTheirTools) {
  scene.FindPath("HUD/SettingsPanel")->SetActive(true);
  auto texts = [&] {
    std::vector<std::pair<std::string, eng::UiFrame>> out;
    for (const eng::Canvas* canvas : eng::RootCanvases(scene, false))
      eng::VisitCanvas(canvas->Owner(), eng::ScreenFrame(Size()), [&](const eng::GameObject& o, const eng::UiFrame& f) {
        if (const auto* t = o.GetComponent<eng::Text>()) out.emplace_back(t->text, f);
      });
    return out;
  };
  const std::vector<std::string> developerWords = {"banner", "full-screen", "recording", "Test ads", "test ads"};
  auto developerTexts = [&] {
    std::vector<std::string> out;
    for (const auto& [text, frame] : texts())
      for (const std::string& word : developerWords)
        if (text.find(word) != std::string::npos) out.push_back(text);
    return out;
  };
  EXPECT_EQ(developerTexts(), std::vector<std::string>{}) << "developer controls shown to a player";
  const eng::UiFrame panel = FrameOf("HUD/SettingsPanel", Size());
  ExpectOnScreen(panel, "settings panel");
  const eng::UiFrame sound = FrameOf("HUD/SettingsPanel/Sound", Size());
  const eng::UiFrame vibration = FrameOf("HUD/SettingsPanel/Vibration", Size());
  EXPECT_TRUE(sound.Max().y <= vibration.Min().y || vibration.Max().y <= sound.Min().y) << "sound and vibration share a row";
  bool paused = false;
  for (const auto& [text, frame] : texts())
    if (text == "Paused" && frame.Min().x >= panel.Min().x && frame.Max().x <= panel.Max().x &&
        frame.Min().y >= panel.Min().y && frame.Max().y <= panel.Max().y)
      paused = true;
  EXPECT_TRUE(paused) << "the panel pauses the game and does not say so";

  auto* settings = scene.FindFirst<game::SettingsManager>();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->developerControls);
  settings->SetDeveloper(true);
  // The first frame also loads and writes the save and reads the preferences: in the test's folder.
  settings->SetPreferences(std::make_shared<eng::Preferences>(eng::DataFolder(folder)));
  for (game::SaveManager* saves : scene.FindAll<game::SaveManager>()) saves->SetDataFolder(folder);
  scene.Step(0.0f);
  EXPECT_GE(developerTexts().size(), 6u) << "three banner buttons, two full-screen ad buttons, saving a recording";
  const eng::UiFrame tools = FrameOf(settings->developerControls->Path(), Size());
  ExpectOnScreen(tools, "developer controls");
  EXPECT_FALSE(Overlap(tools, panel));
  size_t toolButtons = 0;
  for (const auto& [path, size] : Buttons())
    if (path.rfind(settings->developerControls->Path() + "/", 0) == 0) {
      ++toolButtons;
      EXPECT_GE(size.x, 44.0f) << path;
      EXPECT_GE(size.y, 44.0f) << path;
    }
  EXPECT_EQ(toolButtons, 6u);
}

TEST_P(LevelShots, NoSignCoversTheCookAtTheGrillOrTheSellStation) {
  for (const std::string moment : {"grill", "sell"}) {
    const auto shot = Moment(moment);
    const auto bare = Moment(moment + "-bare");
    ASSERT_FALSE(shot.picture.rgb.empty() || bare.picture.rgb.empty()) << moment;
    float chestX = 0, chestY = 0, headX = 0, headY = 0;
    const size_t at = shot.output.find("cook at ");
    ASSERT_NE(at, std::string::npos) << shot.output;
    ASSERT_EQ(std::sscanf(shot.output.c_str() + at, "cook at %f %f %f %f", &chestX, &chestY, &headX, &headY), 4);
    // Framed on the restaurant: past its walls lies the lawn, never the sky.
    EXPECT_LT(Share(shot.picture, eng::ScreenFrame(Size()),
                    [](Rgb c) { return std::abs(c.r - 0.55f) < 0.03f && std::abs(c.g - 0.75f) < 0.03f && std::abs(c.b - 0.9f) < 0.03f; }),
              0.002f)
        << moment << ": sky in the picture";
    // The signs are there to see, just not over the cook.
    EXPECT_GT(Changed(shot.picture, bare.picture, eng::ScreenFrame(Size())), 0.001f) << moment << ": no signs";
    const float r = std::max(2.0f, 4.0f * eng::HudScale(Size()));
    for (const Vec2 p : {Vec2(chestX, chestY), Vec2(headX, headY)}) {
      ASSERT_TRUE(p.x - r >= 0 && p.y - r >= 0 && p.x + r < Size().x && p.y + r < Size().y) << moment << " off screen";
      const eng::UiFrame box{p - Vec2(r), Vec2(1.0f), Vec2(2.0f * r)};
      EXPECT_LT(Changed(shot.picture, bare.picture, box), 0.05f) << moment << ": a sign covers the cook at " << p.x << "," << p.y;
    }
  }
}

// Just short of a pay point its pad shows its own colours; on it the pad lights up, and the
// ring at his feet shows over the pad.
TEST_P(LevelShots, APadLightsUpWithTheCookOnItAndTheRingAtHisFeetShowsOverIt) {
  auto lit = [](Rgb c) { return c.g > 0.75f && c.r < 0.6f && c.b < 0.6f; };
  auto light = [](Rgb c) { return c.r > 0.75f && c.g > 0.75f && c.b > 0.75f; };
  for (const std::string moment : {"pad-short", "pad-on"}) {
    const auto shot = Moment(moment);
    ASSERT_FALSE(shot.picture.rgb.empty()) << moment;
    Vec2 lo, hi, ring;
    const size_t at = shot.output.find("pad at ");
    ASSERT_NE(at, std::string::npos) << shot.output;
    ASSERT_EQ(std::sscanf(shot.output.c_str() + at, "pad at %f %f %f %f ring at %f %f", &lo.x, &lo.y, &hi.x, &hi.y,
                          &ring.x, &ring.y),
              6);
    const eng::UiFrame pad{lo, Vec2(1.0f), hi - lo};
    const float share = Share(shot.picture, pad, lit);
    if (moment == "pad-on") {
      EXPECT_GT(share, 0.08f) << "the pad does not light up with the cook on it";
    } else {
      EXPECT_LT(share, 0.01f) << "the pad lights up with the cook short of it";
    }
    const float r = std::max(2.0f, 3.0f * eng::HudScale(Size()));
    EXPECT_GT(Share(shot.picture, {ring - Vec2(r), Vec2(1.0f), Vec2(2.0f * r)}, light), 0.1f)
        << moment << ": no ring at the cook's feet at " << ring.x << "," << ring.y;
  }
}

// With the cook at the door the next step of the guide (the grill's feeder) is out of
// sight: the arrow at the screen's edge is drawn, in the guide's yellow.
TEST_P(LevelShots, AGuideOutOfSightHasItsArrowAtTheScreensEdge) {
  const auto shot = Moment("door");
  ASSERT_FALSE(shot.picture.rgb.empty());
  float x = 0, y = 0, side = 0;
  const size_t at = shot.output.find("edge arrow at ");
  ASSERT_NE(at, std::string::npos) << "no edge arrow for a guide out of sight\n" << shot.output;
  ASSERT_EQ(std::sscanf(shot.output.c_str() + at, "edge arrow at %f %f %f", &x, &y, &side), 3);
  const eng::UiFrame box{Vec2(x, y) - Vec2(0.3f * side), Vec2(1.0f), Vec2(0.6f * side)};
  const float yellow = Share(shot.picture, box, [](Rgb c) { return c.r > 0.85f && c.g > 0.6f && c.g < 0.92f && c.b < 0.35f; });
  EXPECT_GT(yellow, 0.2f) << "at " << x << "," << y;
}

// A machine's status sign keeps its food icon, its MAX badge and its progress bar apart,
// and keeps clear of the menu board behind the machines.
TEST(LevelSigns, AMachinesStatusSignShowsItsIconMaxAndProgressApart) {
  game::RegisterGameComponents();
  eng::Scene scene;
  std::string error;
  ASSERT_TRUE(eng::SceneLoader::LoadFile(scene, kLevel, error)) << error;
  for (const char* status : {"GrillStation/Grill/Status", "SodaMachine/Status", "FriesMachine/Status"}) {
    const eng::GameObject* sign = scene.FindPath(status);
    ASSERT_NE(sign, nullptr) << status;
    std::map<std::string, eng::UiFrame> parts;
    const std::function<void(const eng::GameObject&, eng::UiFrame)> visit = [&](const eng::GameObject& o, eng::UiFrame f) {
      for (const eng::GameObject* child : o.transform.Children()) {
        const eng::UiFrame cf = eng::ChildFrame(f, *child);
        if (child->transform.Parent() == sign) parts[child->Name()] = cf;
        visit(*child, cf);
      }
    };
    const eng::UiFrame root = render::WorldCanvasFrame(*sign);
    visit(*sign, root);
    ASSERT_EQ(parts.size(), 3u) << status;
    // The menu board on the back wall hangs between the machines' signs, not behind one.
    const eng::GameObject* board = scene.FindPath("MenuBoard");
    ASSERT_NE(board, nullptr);
    const float boardX = board->transform.Position().x, boardHalf = 0.5f * board->GetComponent<eng::Renderer>()->size.x;
    const float signX = sign->transform.Position().x;
    const float signHalf = 0.5f * root.size.x / sign->GetComponent<eng::Canvas>()->pixelsPerUnit;
    EXPECT_TRUE(signX + signHalf <= boardX - boardHalf || signX - signHalf >= boardX + boardHalf) << status << " over the menu board";
    for (const auto& [a, fa] : parts) {
      EXPECT_GE(fa.Min().x, root.Min().x) << status << "/" << a;
      EXPECT_LE(fa.Max().x, root.Max().x) << status << "/" << a;
      for (const auto& [b, fb] : parts) {
        if (a < b) {
          EXPECT_FALSE(Overlap(fa, fb)) << status << ": " << a << " and " << b;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PhonesAndLaptops, LevelShots,
                         testing::Values(Screen{390, 844}, Screen{720, 1280}, Screen{1280, 720}, Screen{2400, 1080}),
                         [](const testing::TestParamInfo<Screen>& i) { return fmt::format("{}x{}", i.param.w, i.param.h); });

}  // namespace
