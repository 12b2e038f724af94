// The places the cook stands on, in the real level: every station (machine stand, feeder,
// sell station, money pile, pay point, chair) draws its marks on the floor within its own
// volume, so that standing on what is drawn is standing in the station; each mark lights
// up the frame the cook's body enters the volume and goes out the frame it leaves; and
// every pay point's label shows what it buys and for which machine.
#include "app/core/GameSession.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Text.h"
#include "game/effects/PadLight.h"
#include "game/money/MoneyPile.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/purchases/BurgerGrillPurchase.h"
#include "game/purchases/BurgerGrillUpgrade.h"
#include "game/purchases/MachineBuy.h"
#include "game/purchases/OpenWorker.h"
#include "game/purchases/PayPoint.h"
#include "game/purchases/UpgradeMachine.h"
#include "game/service/Chair.h"
#include "game/service/SellStation.h"
#include "render/UiLayout.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using eng::Vec2;
using eng::Vec3;

constexpr float kDt = 1.0f / 60.0f;
// The "stand_here" marking is a ring whose outer edge lies this far out, of the image's size.
constexpr float kStandHereRadius = 58.5f / 128.0f;

void Walk(const eng::GameObject& o, const std::function<void(const eng::GameObject&)>& f) {
  f(o);
  for (const eng::GameObject* c : o.transform.Children()) Walk(*c, f);
}

const eng::Collider* Volume(const eng::GameObject& o) {
  for (const eng::Collider* c : o.GetComponents<eng::Collider>())
    if (c->isTrigger) return c;
  return nullptr;
}

bool IsStation(const eng::GameObject& o) {
  return o.GetComponent<game::BurgerMaker>() || o.GetComponent<game::BurgerFlyScript>() ||
         o.GetComponent<game::SellStation>() || o.GetComponent<game::MoneyPile>() ||
         o.GetComponent<game::PayPoint>() || o.GetComponent<game::Chair>();
}

// Where a mark is drawn, as points of its outline on the floor.
struct Mark {
  const eng::GameObject* object;
  std::string what;
  std::vector<Vec3> outline;
};

// Whether a point of the floor lies in the volume's footprint.
bool Covers(const eng::WorldShape& w, Vec3 p) {
  if (w.shape == eng::ColliderShape::Sphere) {
    const Vec2 d(p.x - w.center.x, p.z - w.center.z);
    return glm::length(d) <= w.radius + 1e-4f;
  }
  const Vec3 local = glm::inverse(w.rotation) * (p - w.center);
  return std::abs(local.x) <= w.halfExtents.x + 1e-4f && std::abs(local.z) <= w.halfExtents.z + 1e-4f;
}

class StationPads : public ::testing::Test {
protected:
  void SetUp() override {
    app::SessionOptions options;
    options.dataDir = folder.Path();
    options.fresh = true;
    options.seed = 5;
    std::string error;
    ASSERT_TRUE(session.Open(options, error)) << error;
    player = S().FindFirstWithTag("Player");
    ASSERT_NE(player, nullptr);
    S().Step(kDt);
  }
  eng::Scene& S() { return session.Scene(); }

  // Every station of the level, bought or not, the templates left out.
  std::vector<eng::GameObject*> Stations() {
    std::vector<eng::GameObject*> out;
    const eng::GameObject* templates = S().FindPath("Templates");
    for (eng::GameObject* root : S().Roots())
      if (root != templates)
        Walk(*root, [&](const eng::GameObject& o) {
          if (IsStation(o)) out.push_back(const_cast<eng::GameObject*>(&o));
        });
    return out;
  }
  // Switches the station and everything above it on, and lets it start.
  void Bring(eng::GameObject& station) {
    for (eng::GameObject* o = &station; o; o = o->transform.Parent()) o->SetActive(true);
    S().Step(kDt);
  }

  // The marks drawn on the floor for a station: the flat shapes of its own (its pad, the
  // tokens a money pile stacks) and the images of the markings on the floor, none of
  // another station's.
  std::vector<Mark> MarksOf(const eng::GameObject& station) {
    std::vector<Mark> out;
    std::function<void(const eng::GameObject&)> visit = [&](const eng::GameObject& o) {
      if (&o != &station && IsStation(o)) return;
      const eng::Renderer* shape = o.GetComponent<eng::Renderer>();
      if (shape && shape->shown && shape->size.y <= 0.1f) {
        Mark m{&o, o.Path(), {}};
        for (const Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
          m.outline.push_back(o.transform.TransformPoint(Vec3(c.x * 0.5f * shape->size.x, 0.0f, c.y * 0.5f * shape->size.z)));
        out.push_back(m);
      }
      const eng::Canvas* canvas = o.GetComponent<eng::Canvas>();
      if (canvas && canvas->worldSpace && std::abs(o.transform.Up().y) < 0.5f) AddMarkings(o, out);
      for (const eng::GameObject* c : o.transform.Children()) visit(*c);
    };
    visit(station);
    return out;
  }
  void AddMarkings(const eng::GameObject& canvasObject, std::vector<Mark>& out) {
    const eng::Canvas& canvas = *canvasObject.GetComponent<eng::Canvas>();
    const float perPixel = 1.0f / canvas.pixelsPerUnit;
    const eng::UiFrame root = render::WorldCanvasFrame(canvasObject);
    const Vec3 right = canvasObject.transform.Right() * perPixel, down = -canvasObject.transform.Up() * perPixel;
    const Vec3 origin = canvasObject.transform.Position() - right * (0.5f * root.size.x) - down * (0.5f * root.size.y);
    auto add = [&](const eng::GameObject& o, const eng::UiFrame& f) {
      const eng::Image* image = o.GetComponent<eng::Image>();
      if (!image || image->color.a <= 0.0f) return;
      Mark m{&o, o.Path(), {}};
      const Vec2 lo = f.Min(), hi = f.Max();
      if (image->sprite == "stand_here") {
        const Vec2 mid = 0.5f * (lo + hi);
        const float r = kStandHereRadius * std::min(hi.x - lo.x, hi.y - lo.y);
        for (int k = 0; k < 24; ++k) {
          const float a = 6.2831853f * static_cast<float>(k) / 24.0f;
          const Vec2 p = mid + r * Vec2(std::cos(a), std::sin(a));
          m.outline.push_back(origin + right * p.x + down * p.y);
        }
      } else {
        for (const Vec2 p : {lo, Vec2(hi.x, lo.y), hi, Vec2(lo.x, hi.y)}) m.outline.push_back(origin + right * p.x + down * p.y);
      }
      out.push_back(m);
    };
    add(canvasObject, root);
    eng::VisitCanvas(canvasObject, root, add);
  }

  TempFolder folder;
  app::GameSession session;
  eng::GameObject* player = nullptr;
};

// Stood on, every mark is inside the volume: no part of a pad, of a ring on the floor or
// of a pile's stack (as high as it is laid out) lies where the station does not reach.
TEST_F(StationPads, EveryVolumeCoversTheMarksDrawnForIt) {
  int stations = 0, marks = 0;
  for (eng::GameObject* station : Stations()) {
    Bring(*station);
    // A pile shows its stack: a full layer and more.
    if (auto* pile = station->GetComponent<game::MoneyPile>()) pile->RestoreAmount(200);
    // A chair shows its marking while it waits to be cleaned.
    if (auto* chair = station->GetComponent<game::Chair>(); chair && chair->cleaningCanvas) chair->cleaningCanvas->SetActive(true);
    const eng::Collider* volume = Volume(*station);
    ASSERT_NE(volume, nullptr) << station->Path();
    ++stations;
    for (const Mark& mark : MarksOf(*station)) {
      ++marks;
      int outside = 0;
      for (const Vec3& p : mark.outline) outside += Covers(volume->World(), p) ? 0 : 1;
      EXPECT_EQ(outside, 0) << station->Path() << ": " << mark.what << " is drawn beyond the volume at " << outside
                            << " of " << mark.outline.size() << " points of its outline";
    }
  }
  EXPECT_GE(stations, 30);
  EXPECT_GE(marks, 40);
}

// Every mark but a pile's money lights up the frame the cook's body is first inside the
// station's volume, not a frame sooner (he stands just short of it), and goes out the frame
// his body has left it.
TEST_F(StationPads, EveryMarkLightsUpTheFrameTheCookIsInsideTheVolume) {
  eng::Rigidbody& body = *player->GetComponent<eng::Rigidbody>();
  const eng::Collider& cook = *player->GetComponent<eng::Collider>();
  const float reach = cook.radius;
  int checked = 0;
  for (eng::GameObject* station : Stations()) {
    Bring(*station);
    if (auto* chair = station->GetComponent<game::Chair>(); chair && chair->cleaningCanvas) chair->cleaningCanvas->SetActive(true);
    const game::PadLight* light = station->GetComponent<game::PadLight>();
    ASSERT_NE(light, nullptr) << station->Path() << " does not light up";
    std::vector<const eng::GameObject*> marks;
    for (const Mark& m : MarksOf(*station)) {
      const eng::Renderer* shape = m.object->GetComponent<eng::Renderer>();
      if (!shape || shape->model != "money") marks.push_back(m.object);
    }
    ASSERT_FALSE(marks.empty()) << station->Path();
    auto lit = [&](const eng::GameObject& mark) {
      const eng::Image* image = mark.GetComponent<eng::Image>();
      const eng::Renderer* shape = mark.GetComponent<eng::Renderer>();
      return (image && image->color == light->litColor) || (shape && shape->color == light->litColor);
    };
    const eng::Collider& volume = *Volume(*station);
    const eng::WorldShape& w = volume.World();
    const float half = w.shape == eng::ColliderShape::Sphere ? w.radius : std::max(w.halfExtents.x, w.halfExtents.z);
    const Vec3 centre(w.center.x, player->transform.Position().y, w.center.z);
    const Vec3 shortOf = centre + Vec3(0.0f, 0.0f, -(half + reach + 0.3f));
    // Just short of it, at rest.
    body.MoveTo(shortOf);
    for (int i = 0; i < 10; ++i) S().Step(kDt);
    ASSERT_FALSE(S().Physics().IsPaired(volume, cook)) << station->Path();
    for (const eng::GameObject* mark : marks) EXPECT_FALSE(lit(*mark)) << mark->Path() << " is lit before the cook is on it";
    // On it: lit from the frame the body is inside.
    body.MoveTo(centre);
    int frames = 0;
    while (!S().Physics().IsPaired(volume, cook) && frames < 10) {
      for (const eng::GameObject* mark : marks) EXPECT_FALSE(lit(*mark)) << mark->Path() << " is lit a frame early";
      S().Step(kDt);
      ++frames;
    }
    ASSERT_TRUE(S().Physics().IsPaired(volume, cook)) << station->Path();
    for (const eng::GameObject* mark : marks) EXPECT_TRUE(lit(*mark)) << mark->Path() << " is not lit with the cook on it";
    // Off it again: out from the frame the body has left.
    body.MoveTo(shortOf);
    frames = 0;
    while (S().Physics().IsPaired(volume, cook) && frames < 10) {
      S().Step(kDt);
      ++frames;
    }
    for (const eng::GameObject* mark : marks) EXPECT_FALSE(lit(*mark)) << mark->Path() << " stays lit after the cook left";
    ++checked;
    station->SetActive(false);  // out of the way of the next station's cook
  }
  EXPECT_GE(checked, 30);
}

// Each pay point's label says what it sells by its pictures: the kind of purchase (a machine
// bought, an upgrade, a worker hired) and the food of the machine it is for, next to the
// price, on the label that counts the price down.
TEST_F(StationPads, EveryPayPointShowsWhatItBuysAndForWhichMachine) {
  struct Sells {
    const game::PayPoint* point;
    const char* kind;
    const game::BurgerMaker* machine;
    const eng::Text* price;
    std::string job = "";  // a hire: the sign of the work they do, beside the worker's
  };
  std::vector<Sells> points;
  auto makerOf = [](const eng::GameObject* o) { return o ? o->GetComponentInChildren<game::BurgerMaker>() : nullptr; };
  const std::map<std::string, std::string> jobs{{"Cashier", "money"}, {"Runner", "arrow"}, {"Cleaner", "clean"}};
  for (eng::GameObject* station : Stations()) {
    if (auto* p = station->GetComponent<game::MachineBuy>()) {
      if (const auto job = p->machine ? jobs.find(p->machine->Tag()) : jobs.end(); job != jobs.end())
        points.push_back({p, "worker", nullptr, p->priceDisplay.Get(), job->second});
      else
        points.push_back({p, "buy", makerOf(p->machine.Get()), p->priceDisplay.Get()});
    }
    if (auto* p = station->GetComponent<game::UpgradeMachine>()) points.push_back({p, "upgrade", p->burgerMaker.Get(), p->priceDisplay.Get()});
    if (auto* p = station->GetComponent<game::OpenWorker>()) points.push_back({p, "worker", p->burgerMaker.Get(), p->priceDisplay.Get()});
    if (auto* p = station->GetComponent<game::BurgerGrillPurchase>()) points.push_back({p, "buy", makerOf(p->burgerGrill.Get()), p->priceText.Get()});
    if (auto* p = station->GetComponent<game::BurgerGrillUpgrade>()) points.push_back({p, "upgrade", p->burgerMaker.Get(), p->priceText.Get()});
  }
  ASSERT_EQ(points.size(), 16u);
  std::set<std::string> foods, hires;
  for (const Sells& s : points) {
    const std::string name = s.point->Owner().Path();
    Bring(const_cast<eng::GameObject&>(s.point->Owner()));
    ASSERT_TRUE((s.machine || !s.job.empty()) && s.price) << name;
    const std::string what = s.machine ? s.machine->defaultSprite : s.job;
    ASSERT_FALSE(what.empty()) << name;
    (s.machine ? foods : hires).insert(what);
    // The label: the world-space canvas that holds the price.
    const eng::GameObject* label = &s.price->Owner();
    while (label && !label->GetComponent<eng::Canvas>()) label = label->transform.Parent();
    ASSERT_NE(label, nullptr) << name;
    std::multiset<std::string> shown;
    Walk(*label, [&](const eng::GameObject& o) {
      const eng::Image* image = o.GetComponent<eng::Image>();
      if (image && o.IsActiveInScene() && image->color.a > 0.5f) shown.insert(image->sprite);
    });
    EXPECT_EQ(shown.count(s.kind), 1u) << name << " does not show that it sells a " << s.kind;
    EXPECT_EQ(shown.count(what), 1u) << name << " does not show what it is for (" << what << ")";
  }
  EXPECT_EQ(foods, (std::set<std::string>{"burger", "soda", "fries"}));
  EXPECT_EQ(hires, (std::set<std::string>{"money", "arrow", "clean"}));
}

}  // namespace
