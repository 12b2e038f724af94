// The restaurant seen through its camera on the four screens a phone game must fit, with
// the cook at the grill, the sell station, the front chairs, the door and a pay point: the cook is big
// enough to follow, every price reads on a phone, the camera keeps to the room (a strip of
// lawn at most), at the station the queue is in sight, and no sign covers another, the
// cook's head or a panel of the interface. Worked out from the camera and the level's
// geometry; the figures are printed for the record.
#include "app/core/GameSession.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Text.h"
#include "game/effects/ArrowAboveObject.h"
#include "game/effects/PadLight.h"
#include "game/money/MoneyManager.h"
#include "game/player/CameraMovement.h"
#include "game/purchases/PayPoint.h"
#include "game/service/Chair.h"
#include "render/UiLayout.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using eng::Vec2;
using eng::Vec3;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kCookHeight = 1.8f;
// Text is measured as it would be on a phone whose short side is 390 points.
constexpr float kPhonePoints = 390.0f;

struct Screen {
  int w, h;
  float notch = 0.0f;  // the safe area's inset on both long sides (a phone held sideways)
};

struct View {
  float cookShare = 0.0f;   // of the screen's height
  float smallestText = std::numeric_limits<float>::infinity();  // points; infinite: none in sight
  std::string smallestWhat;
  float lawnShare = 0.0f;   // of the screen: floor outside the room, or nothing at all
};

void Walk(const eng::GameObject& o, const std::function<void(const eng::GameObject&)>& f) {
  if (!o.IsActive()) return;
  f(o);
  for (const eng::GameObject* c : o.transform.Children()) Walk(*c, f);
}

bool Overlap(const eng::UiFrame& a, const eng::UiFrame& b) {
  return a.Min().x < b.Max().x && b.Min().x < a.Max().x && a.Min().y < b.Max().y && b.Min().y < a.Max().y;
}

class LevelView : public testing::TestWithParam<Screen> {
protected:
  void SetUp() override {
    app::SessionOptions options;
    options.dataDir = folder.Path();
    options.fresh = true;
    options.seed = 3;
    std::string error;
    ASSERT_TRUE(session.Open(options, error)) << error;
    S().GetInput().screenSize = Size();
    S().GetInput().safeArea = {GetParam().notch, 0.0f, GetParam().notch, 0.0f};
    player = S().FindFirstWithTag("Player");
    ASSERT_NE(player, nullptr);
    follow = S().FindFirst<game::CameraMovement>();
    ASSERT_NE(follow, nullptr);
    // The grill bought, so its upgrade's price is up as well as the machines' prices.
    S().Step(kDt);
    for (const char* path : {"StartMony", "GrillPurchaseSpot"}) S().FindPath(path)->SetActive(false);
    S().FindPath("GrillStation")->SetActive(true);
  }
  eng::Scene& S() { return session.Scene(); }
  Vec2 Size() const { return Vec2(GetParam().w, GetParam().h); }
  const eng::Camera& Lens() { return *eng::Camera::Main(S()); }

  // The cook put at `at` and the camera given time to settle.
  void StandAt(Vec3 at) {
    player->GetComponent<eng::Rigidbody>()->MoveTo(at);
    for (int i = 0; i < 90; ++i) S().Step(kDt);
  }
  bool OnScreen(Vec3 world, Vec2& at) {
    return Lens().WorldToScreen(world, Size(), at) && at.x >= 0 && at.y >= 0 && at.x <= Size().x && at.y <= Size().y;
  }
  // Where the ray through a screen point meets the floor, if it does.
  bool FloorUnder(Vec2 point, Vec2& floor) {
    const eng::Ray ray = Lens().ScreenPointToRay(point, Size());
    const float y = player->transform.Position().y;
    if (ray.direction.y > -1e-4f) return false;
    const Vec3 hit = ray.origin + ray.direction * ((y - ray.origin.y) / ray.direction.y);
    floor = Vec2(hit.x, hit.z);
    return true;
  }

  // Whether a ray meets one of the room's walls (boxes standing on their position).
  bool OnAWall(const eng::Ray& ray) {
    for (const eng::GameObject* root : S().Roots()) {
      const eng::Renderer* r = root->GetComponent<eng::Renderer>();
      if (root->Name().rfind("Wall", 0) != 0 || !r || r->model != "wall") continue;
      const Vec3 p = root->transform.Position();
      const Vec3 lo = p - Vec3(0.5f * r->size.x, 0.0f, 0.5f * r->size.z), hi = p + Vec3(0.5f * r->size.x, r->size.y, 0.5f * r->size.z);
      float enter = 0.0f, leave = 1e9f;
      for (int i = 0; i < 3; ++i) {
        if (std::abs(ray.direction[i]) < 1e-6f) {
          if (ray.origin[i] < lo[i] || ray.origin[i] > hi[i]) enter = 2e9f;
          continue;
        }
        float a = (lo[i] - ray.origin[i]) / ray.direction[i], b = (hi[i] - ray.origin[i]) / ray.direction[i];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
      }
      if (enter <= leave) return true;
    }
    return false;
  }

  View Measure() {
    View v;
    const Vec3 feet = player->transform.Position();
    Vec2 a, b;
    if (Lens().WorldToScreen(feet, Size(), a) && Lens().WorldToScreen(feet + Vec3(0, kCookHeight, 0), Size(), b))
      v.cookShare = std::abs(a.y - b.y) / Size().y;
    // Each text of a sign in the world that is in sight: its letters' height on the screen.
    const Vec3 up = Lens().OwnerTransform().Up();
    const float points = kPhonePoints / std::min(Size().x, Size().y);
    for (const eng::GameObject* root : S().Roots())
      if (root->Name() != "Templates")
        Walk(*root, [&](const eng::GameObject& o) {
          const eng::Canvas* canvas = o.GetComponent<eng::Canvas>();
          if (!canvas || !canvas->worldSpace) return;
          Walk(o, [&](const eng::GameObject& t) {
            const eng::Text* text = t.GetComponent<eng::Text>();
            if (!text) return;
            const Vec3 centre = o.transform.Position();
            const float half = 0.5f * text->fontSize / canvas->pixelsPerUnit;
            Vec2 top, bottom, mid;
            if (!OnScreen(centre, mid) || !Lens().WorldToScreen(centre + up * half, Size(), top) ||
                !Lens().WorldToScreen(centre - up * half, Size(), bottom))
              return;
            const float size = glm::length(top - bottom) * points;
            if (size < v.smallestText) {
              v.smallestText = size;
              v.smallestWhat = t.Path();
            }
          });
        });
    // Lawn: where the ray meets neither the room's floor nor one of its walls.
    const eng::GameObject* room = S().FindPath("Floor");
    const Vec3 middle = room->transform.Position(), size = room->GetComponent<eng::Renderer>()->size;
    const Vec2 lo = Vec2(middle.x, middle.z) - 0.5f * Vec2(size.x, size.z), hi = Vec2(middle.x, middle.z) + 0.5f * Vec2(size.x, size.z);
    int lawn = 0, all = 0;
    for (float y = 2.0f; y < Size().y; y += 4.0f)
      for (float x = 2.0f; x < Size().x; x += 4.0f) {
        ++all;
        Vec2 f;
        const bool floor = FloorUnder({x, y}, f) && f.x >= lo.x && f.x <= hi.x && f.y >= lo.y && f.y <= hi.y;
        if (!floor && !OnAWall(Lens().ScreenPointToRay({x, y}, Size()))) ++lawn;
      }
    v.lawnShare = static_cast<float>(lawn) / static_cast<float>(all);
    return v;
  }

  // Where each standing sign in the world (not a marking on the floor) is drawn on the
  // screen, with the band of panels at the top up, and where the thing it stands over is.
  struct Sign {
    std::string path;
    eng::UiFrame frame;
    Vec2 foot;
    bool footSeen = false;
  };
  std::vector<Sign> Signs() {
    std::vector<Sign> out;
    for (const render::LaidCanvas& laid : render::LayOutWorldCanvases(S(), Lens(), Size())) {
      const eng::GameObject& o = laid.canvas->Owner();
      const render::CanvasPlane& plane = laid.plane;
      if (!plane.standing) continue;  // a marking on the floor
      const Vec2 size = render::WorldCanvasFrame(o).size;
      Vec2 lo(1e9f), hi(-1e9f);
      bool seen = true;
      for (const Vec2 c : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
        Vec2 at;
        seen = seen && Lens().WorldToScreen(plane.origin + plane.axisX * (c.x * size.x) + plane.axisY * (c.y * size.y), Size(), at);
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
      }
      if (!seen || hi.x < 0 || hi.y < 0 || lo.x > Size().x || lo.y > Size().y) continue;
      Sign sign{o.Path(), {lo, Vec2(1.0f), hi - lo}, Vec2(0.0f), false};
      const eng::GameObject& under = o.transform.Parent() ? *o.transform.Parent() : o;
      sign.footSeen = OnScreen(under.transform.Position(), sign.foot);
      out.push_back(sign);
    }
    return out;
  }
  static bool Whole(const eng::UiFrame& f, Vec2 screen) {
    return f.Min().x >= 0 && f.Min().y >= 0 && f.Max().x <= screen.x && f.Max().y <= screen.y;
  }
  // The panels of the interface that are up (the ad offer and the bonus timer shown too), and
  // the slot where the page puts its full-screen button.
  std::vector<std::pair<std::string, eng::UiFrame>> Panels() {
    for (const char* path : {"HUD/AdOffer", "HUD/Bonus"}) S().FindPath(path)->SetActive(true);
    std::vector<std::pair<std::string, eng::UiFrame>> out;
    const eng::GameObject* hud = S().FindPath("HUD");
    for (const eng::Canvas* canvas : eng::RootCanvases(S(), false))
      eng::VisitCanvas(canvas->Owner(), eng::SafeScreenFrame(S(), Size()), [&](const eng::GameObject& o, const eng::UiFrame& f) {
        if (o.transform.Parent() == hud && o.GetComponent<eng::Rect>()) out.push_back({o.Path(), f});
      });
    return out;
  }
  // The cook's head on the screen (or a worker's, standing at `feet`).
  eng::UiFrame Head() { return HeadAt(player->transform.Position()); }
  eng::UiFrame HeadAt(Vec3 feet) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec3 c : {Vec3(-0.3f, 1.3f, 0), Vec3(0.3f, 1.3f, 0), Vec3(-0.3f, 1.85f, 0), Vec3(0.3f, 1.85f, 0)}) {
      Vec2 at;
      Lens().WorldToScreen(feet + c, Size(), at);
      lo = glm::min(lo, at);
      hi = glm::max(hi, at);
    }
    return {lo, Vec2(1.0f), hi - lo};
  }

  TempFolder folder;
  app::GameSession session;
  eng::GameObject* player = nullptr;
  game::CameraMovement* follow = nullptr;
};

TEST_P(LevelView, TheCookIsBigThePricesReadAndTheCameraKeepsToTheRoom) {
  // The front chair nearest the west wall: the corner farthest from where the camera starts.
  Vec3 chair{1e9f};
  game::Chair* front = nullptr;
  for (game::Chair* c : S().FindAll<game::Chair>()) {
    const Vec3 p = c->OwnerTransform().Position();
    if (p.x + p.z < chair.x + chair.z) {
      chair = p;
      front = c;
    }
  }
  ASSERT_TRUE(front && front->cleaningCanvas);
  const struct {
    const char* name;
    Vec3 at;
  } spots[] = {
      {"grill", {38.0f, 1.5f, 12.5f}},
      {"station", {38.0f, 1.5f, 5.6f}},
      {"chairs", {chair.x, 1.5f, chair.z}},  // cleaning it: its broom sign is up
      {"door", {40.0f, 1.5f, -10.0f}},
      {"paypoint", S().FindPath("BuySoda")->transform.Position() + Vec3(0.0f, 0.0f, -2.0f)},  // a price in sight
  };
  for (const auto& spot : spots) {
    front->cleaningCanvas->SetActive(std::string(spot.name) == "chairs");
    StandAt(spot.at);
    const View v = Measure();
    std::printf("%dx%d %-8s cook %.1f %%  smallest text %.1f pt (%s)  lawn %.1f %%\n", GetParam().w, GetParam().h,
                spot.name, 100.0f * v.cookShare, v.smallestText, v.smallestWhat.c_str(), 100.0f * v.lawnShare);
    EXPECT_GE(v.cookShare, 0.08f) << spot.name;
    EXPECT_GE(v.smallestText, 11.0f) << spot.name << ": " << v.smallestWhat;
    EXPECT_LE(v.lawnShare, 0.06f) << spot.name;
    // The cook is in sight, clear of the screen's edges.
    Vec2 cook;
    ASSERT_TRUE(OnScreen(player->transform.Position() + Vec3(0, 1.0f, 0), cook)) << spot.name;
    EXPECT_GT(cook.x, 0.1f * Size().x) << spot.name;
    EXPECT_LT(cook.x, 0.9f * Size().x) << spot.name;
    EXPECT_GT(cook.y, 0.15f * Size().y) << spot.name;
    EXPECT_LT(cook.y, 0.9f * Size().y) << spot.name;
    // Nothing to read lies under another sign, the cook's head or a panel. A sign on its
    // way out of sight may be cut by the screen's edge, but not one over a thing in sight
    // below the band of panels at the top: that one is wholly on the screen.
    const auto panels = Panels();
    const auto signs = Signs();
    const eng::UiFrame head = Head();
    float band = 0.0f;
    for (const auto& [panel, frame] : panels)
      if (frame.Min().y < 0.25f * Size().y) band = std::max(band, frame.Max().y);
    for (size_t i = 0; i < signs.size(); ++i) {
      const Sign& s = signs[i];
      if (s.footSeen && s.foot.y > band) {
        EXPECT_GE(s.frame.Min().y, 0.0f) << spot.name << ": " << s.path << " cut off at the top";
      }
      if (!Whole(s.frame, Size())) continue;
      EXPECT_FALSE(Overlap(s.frame, head)) << spot.name << ": " << s.path << " over the cook";
      for (size_t j = i + 1; j < signs.size(); ++j)
        if (Whole(signs[j].frame, Size())) {
          EXPECT_FALSE(Overlap(s.frame, signs[j].frame)) << spot.name << ": " << s.path << " and " << signs[j].path;
        }
      for (const auto& [panel, frame] : panels)
        EXPECT_FALSE(Overlap(s.frame, frame)) << spot.name << ": " << panel << " over " << s.path;
    }
    if (std::string(spot.name) == "station")
      for (const char* seen : {"SellStation", "Cashier/OrderBoard", "Queue/Slot0", "Queue/Slot1", "Queue/Slot2"}) {
        Vec2 at;
        EXPECT_TRUE(OnScreen(S().FindPath(seen)->transform.Position(), at)) << seen << " out of sight";
      }
  }
}

// A purchase is shown: the picture glides until the soda machine just bought stands in sight
// in the middle across, then comes back to the cook, who has not moved; the grill bought
// pops in the picture (the soda machine pulses by itself).
TEST_P(LevelView, APurchaseIsShown) {
  S().FindFirst<game::MoneyManager>()->playerMoney = 5000;
  const eng::GameObject* soda = S().FindPath("SodaMachine");
  StandAt(S().FindPath("BuySoda")->transform.Position() + Vec3(0.0f, 0.0f, -2.5f));
  player->GetComponent<eng::Rigidbody>()->MoveTo(S().FindPath("BuySoda")->transform.Position());
  float nearest = 1e9f;
  int shown = 0;
  for (int i = 0; i < 600 && !(soda->IsActive() && Lens().shownShift == Vec3(0.0f) && shown > 0); ++i) {
    S().Step(kDt);
    Vec2 at;
    if (Lens().shownShift != Vec3(0.0f)) ++shown;
    if (soda->IsActive() && OnScreen(soda->transform.Position(), at))
      nearest = std::min(nearest, std::abs(at.x / Size().x - 0.5f));
  }
  ASSERT_TRUE(soda->IsActive()) << "the soda machine was bought";
  EXPECT_NEAR(shown * kDt, follow->_showSeconds, 0.1f);
  EXPECT_LT(nearest, 0.02f) << "the soda machine came to the middle of the screen";
  EXPECT_EQ(follow->Popping(), nullptr);
  // The grill, bought on its pad, pops.
  for (const char* path : {"GrillStation", "GrillPurchaseSpot"}) S().FindPath(path)->SetActive(std::string(path) != "GrillStation");
  S().Step(kDt);
  player->GetComponent<eng::Rigidbody>()->MoveTo(S().FindPath("GrillPurchaseSpot/BuyGrill")->transform.Position());
  bool popped = false;
  for (int i = 0; i < 600 && !popped; ++i) {
    S().Step(kDt);
    popped = follow->Popping() == S().FindPath("GrillStation/Grill") && follow->PopScale() > 1.05f;
  }
  EXPECT_TRUE(popped) << "the grill popped";
}

// The guide's arrow lands on its target on the screen, nearer to it than to any other step's
// place, at each step of the first loop in turn, with the cook a few steps from it.
TEST_P(LevelView, TheGuideArrowLandsOnItsTarget) {
  for (const char* path : {"StartMony", "GrillPurchaseSpot"}) S().FindPath(path)->SetActive(true);
  S().FindFirst<game::MoneyManager>()->playerMoney = 100000;  // every price in the wallet: no detour to earn it
  const game::ArrowAboveObject* guide = S().FindFirst<game::ArrowAboveObject>();
  ASSERT_NE(guide, nullptr);
  const eng::GameObject& arrow = guide->Owner();
  for (size_t step = 0; step < guide->targets.size() && arrow.IsActive(); ++step) {
    eng::GameObject& target = *guide->targets[static_cast<size_t>(guide->CurrentTargetIndex())];
    StandAt(target.transform.Position() + Vec3(1.5f, 0.0f, -2.5f));
    ASSERT_EQ(&target, guide->targets[static_cast<size_t>(guide->CurrentTargetIndex())].Get());
    Vec2 tip, aim;
    ASSERT_TRUE(OnScreen(arrow.transform.Position(), tip)) << target.Path();
    ASSERT_TRUE(OnScreen(target.transform.Position() + Vec3(0, game::ArrowAboveObject::SignTop(target), 0), aim))
        << target.Path();
    const float off = glm::length(tip - aim);
    EXPECT_LT(off, 0.06f * Size().y) << target.Path();
    for (const auto& other : guide->targets) {
      Vec2 there;
      if (other.Get() != &target && Lens().WorldToScreen(other->transform.Position(), Size(), there)) {
        EXPECT_LT(off, glm::length(tip - there)) << target.Path() << " looks like " << other->Path();
      }
    }
    target.SetActive(false);
    S().Step(kDt);
  }
  EXPECT_FALSE(arrow.IsActive()) << "the guide went through every step";
}

// Every place to stand marked on the floor is in sight from a few steps beside it: no
// counter or machine stands between the camera and most of its mark (the sell station's
// lay half under the counter's edge, and the money pile's plain pad beside it looked like
// the place to stand).
TEST_P(LevelView, EveryPlaceToStandIsInSight) {
  for (const char* path : {"SodaMachine", "FriesMachine"}) S().FindPath(path)->SetActive(true);
  S().Step(kDt);
  const std::vector<eng::UiFrame> topPanels = render::TopPanels(S(), Size());
  int marks = 0;
  for (const eng::Canvas* canvas : eng::RootCanvases(S(), true)) {
    const eng::GameObject& mark = canvas->Owner();
    if (mark.Name() != "Marker" && mark.Name() != "Spot") continue;
    ++marks;
    StandAt(mark.transform.Position() + Vec3(2.5f, 0.0f, 0.0f));
    const render::CanvasPlane plane = render::WorldCanvasPlane(mark, Lens(), Size(), topPanels);
    const Vec2 size = render::WorldCanvasFrame(mark).size;
    const Vec3 eye = Lens().OwnerTransform().Position();
    int seen = 0, all = 0;
    for (float v = 0.1f; v < 1.0f; v += 0.2f)
      for (float u = 0.1f; u < 1.0f; u += 0.2f) {
        const Vec3 point = plane.origin + plane.axisX * (u * size.x) + plane.axisY * (v * size.y);
        const float far = glm::length(point - eye);
        eng::RayHit hit;
        const bool hidden = S().Physics().RayCast(eye, (point - eye) / far, far - 0.05f, hit, false) &&
                            &hit.collider->Owner() != player;
        ++all;
        if (!hidden) ++seen;
      }
    EXPECT_GE(seen, all * 3 / 4) << mark.Path() << ": its mark is hidden (" << 100 * seen / all << " % in sight)";
  }
  EXPECT_GE(marks, 4);
}

// While the cook pays at a pay point, what is still to pay is in sight: the price on its
// label lies clear of his figure (the label rises over his head), wholly on the screen and
// under no panel, at each screen size held either way.
using PayingView = LevelView;

TEST_P(PayingView, ThePriceStillToPayIsClearOfTheCook) {
  std::vector<game::PayPoint*> points;
  std::function<void(eng::GameObject&)> gather = [&](eng::GameObject& o) {
    if (o.Name() == "Templates") return;
    if (auto* p = o.GetComponent<game::PayPoint>()) points.push_back(p);
    for (eng::GameObject* c : o.transform.Children()) gather(*c);
  };
  for (eng::GameObject* root : S().Roots()) gather(*root);
  ASSERT_EQ(points.size(), 16u);
  game::MoneyManager& wallet = *S().FindFirst<game::MoneyManager>();
  for (game::PayPoint* point : points) {
    // This point alone, with the coins for all but the last of its price.
    for (game::PayPoint* other : points) other->Owner().SetActive(false);
    for (eng::GameObject* o = &point->Owner(); o; o = o->transform.Parent()) o->SetActive(true);
    S().Step(kDt);
    const std::string name = point->Owner().Path();
    wallet.playerMoney = point->RemainingCost() - 1;
    wallet.UpdateMoneyUI();
    StandAt(point->OwnerTransform().Position() + Vec3(0.0f, 0.0f, -3.0f));
    player->GetComponent<eng::Rigidbody>()->MoveTo(point->OwnerTransform().Position());
    const int asked = point->RemainingCost();
    for (int i = 0; i < 90 && point->RemainingCost() == asked; ++i) S().Step(kDt);
    ASSERT_LT(point->RemainingCost(), asked) << name << ": the cook does not pay";
    // The label has had its moment to rise (it starts as he steps on).
    const game::PadLight* light = point->Owner().GetComponent<game::PadLight>();
    ASSERT_NE(light, nullptr) << name;
    for (float t = 0.0f; t < light->liftSeconds; t += kDt) S().Step(kDt);
    ASSERT_GT(point->RemainingCost(), 0) << name;

    // The price's rectangle on the screen.
    const eng::GameObject* priceObject = nullptr;
    const eng::GameObject* label = nullptr;
    for (const eng::Canvas* canvas : eng::RootCanvases(S(), true))
      eng::VisitCanvas(canvas->Owner(), render::WorldCanvasFrame(canvas->Owner()),
                          [&](const eng::GameObject& o, const eng::UiFrame&) {
                            const eng::Text* text = o.GetComponent<eng::Text>();
                            if (text && o.Path().rfind(name + "/", 0) == 0) {
                              priceObject = &o;
                              label = &canvas->Owner();
                            }
                          });
    ASSERT_TRUE(priceObject && label) << name << " has no price in sight";
    const render::CanvasPlane plane = render::WorldCanvasPlane(*label, Lens(), Size(), render::TopPanels(S(), Size()));
    eng::UiFrame frame;
    eng::VisitCanvas(*label, render::WorldCanvasFrame(*label), [&](const eng::GameObject& o, const eng::UiFrame& f) {
      if (&o == priceObject) frame = f;
    });
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec2 c : {frame.Min(), Vec2(frame.Max().x, frame.Min().y), frame.Max(), Vec2(frame.Min().x, frame.Max().y)}) {
      Vec2 at;
      ASSERT_TRUE(Lens().WorldToScreen(plane.origin + plane.axisX * c.x + plane.axisY * c.y, Size(), at)) << name;
      lo = glm::min(lo, at);
      hi = glm::max(hi, at);
    }
    const eng::UiFrame price{lo, Vec2(1.0f), hi - lo};
    // The cook's whole figure on the screen, from his feet to the top of his cap.
    Vec2 flo(1e9f), fhi(-1e9f);
    const Vec3 feet = player->transform.Position();
    for (float x : {-0.3f, 0.3f})
      for (float y : {0.0f, 1.04f * kCookHeight})
        for (float z : {-0.15f, 0.15f}) {
          Vec2 at;
          Lens().WorldToScreen(feet + Vec3(x, y, z), Size(), at);
          flo = glm::min(flo, at);
          fhi = glm::max(fhi, at);
        }
    const eng::UiFrame cook{flo, Vec2(1.0f), fhi - flo};
    EXPECT_FALSE(Overlap(price, cook)) << name << ": the price (" << lo.y << " to " << hi.y << ") lies over the cook ("
                                       << flo.y << " to " << fhi.y << ")";
    EXPECT_TRUE(Whole(price, Size())) << name << ": the price is cut by the screen's edge";
    for (const auto& [panel, f] : Panels()) {
      EXPECT_FALSE(Overlap(price, f)) << name << ": " << panel << " over the price";
    }
  }
}

// The restaurant at its busiest: every machine and worker bought, the last upgrades and
// hires on offer, the queue full with an order up, every chair dirty and the no-chair sign
// up, seen with the cook at every place to stand and at the chairs by the west wall. Every
// sign over a thing in sight is whole on the screen, and none lies over another, a head
// (the cook's, a worker's) or a panel of the interface (the page's full-screen button too).
class FullRestaurant : public LevelView {
protected:
  void SetUp() override {
    LevelView::SetUp();
    if (HasFatalFailure()) return;
    for (const char* path : {"SodaMachine", "SodaFeeder", "FriesMachine", "FriesFeeder", "GrillStation/GrillWorker",
                             "SodaWorker", "FriesWorker", "GrillStation/GrillTier2", "SodaTier2", "FriesTier2"})
      S().FindPath(path)->SetActive(true);
    for (const char* path : {"BuySoda", "BuyFries", "GrillStation/GrillUpgrade1", "SodaUpgrade1", "FriesUpgrade1"})
      S().FindPath(path)->SetActive(false);
    // The cook out of the way while the queue fills up and the first in it orders.
    StandAt({44.0f, 1.5f, -6.0f});
    for (int i = 0; i < 60 * 40; ++i) S().Step(kDt);
  }
  // Every dirty chair's broom and the no-chair sign up, as when the chairs jam the queue.
  void JamTheChairs() {
    for (game::Chair* c : S().FindAll<game::Chair>())
      if (c->cleaningCanvas) c->cleaningCanvas->SetActive(true);
    S().FindPath("NoChairSign")->SetActive(true);
  }
};

TEST_P(FullRestaurant, NoSignIsCutCoveredOrOverAHead) {
  ASSERT_TRUE(S().FindPath("Cashier/OrderBoard")->IsActiveInScene()) << "an order is up";
  int queued = 0;
  for (const eng::GameObject* npc : S().FindWithTag("Npc")) queued += npc->IsActiveInScene();
  EXPECT_GE(queued, 8) << "the queue is full";
  struct Spot {
    std::string name;
    Vec3 at;
    const eng::GameObject* pad;  // the pay point the cook stands on, if any
  };
  std::vector<Spot> spots;
  for (const eng::Canvas* canvas : eng::RootCanvases(S(), true)) {
    const eng::GameObject& mark = canvas->Owner();
    if (mark.Name() != "Marker" && mark.Name() != "Spot") continue;
    const eng::GameObject* station = mark.transform.Parent();
    spots.push_back({station->Path(), mark.transform.Position(), station});
  }
  Vec3 west{1e9f}, front{1e9f};
  for (game::Chair* c : S().FindAll<game::Chair>()) {
    const Vec3 p = c->OwnerTransform().Position();
    if (p.x < west.x) west = p;
    if (p.x + p.z < front.x + front.z) front = p;
  }
  spots.push_back({"the west chairs", west, nullptr});
  spots.push_back({"the front chair", front, nullptr});
  spots.push_back({"the money pile", S().FindPath("SellMoney")->transform.Position(), nullptr});
  ASSERT_GE(spots.size(), 15u);
  JamTheChairs();
  for (const Spot& spot : spots) {
    StandAt(Vec3(spot.at.x, 1.5f, spot.at.z));
    const View v = Measure();
    std::printf("%dx%d %-40s cook %.1f %%  lawn %.1f %%\n", GetParam().w, GetParam().h, spot.name.c_str(), 100.0f * v.cookShare,
                100.0f * v.lawnShare);
    EXPECT_GE(v.cookShare, 0.08f) << spot.name;
    // The cook is in sight, clear of the screen's edges and of the panels.
    Vec2 cook;
    EXPECT_TRUE(OnScreen(player->transform.Position() + Vec3(0, 1.0f, 0), cook)) << spot.name;
    EXPECT_GT(cook.x, 0.1f * Size().x) << spot.name;
    EXPECT_LT(cook.x, 0.9f * Size().x) << spot.name;
    EXPECT_GT(cook.y, 0.15f * Size().y) << spot.name;
    EXPECT_LT(cook.y, 0.9f * Size().y) << spot.name;
    const auto panels = Panels();
    for (const auto& [panel, frame] : panels)
      EXPECT_FALSE(Overlap(Head(), frame)) << spot.name << ": " << panel << " over the cook";
    const auto signs = Signs();
    std::vector<std::pair<std::string, eng::UiFrame>> heads = {{"the cook", Head()}};
    for (const eng::GameObject* worker : S().FindWithTag("Worker"))
      if (worker->IsActiveInScene()) heads.push_back({worker->Path(), HeadAt(worker->transform.Position())});
    for (size_t i = 0; i < signs.size(); ++i) {
      const Sign& s = signs[i];
      if (s.footSeen) {
        EXPECT_TRUE(Whole(s.frame, Size())) << spot.name << ": " << s.path << " cut at the screen's edge";
      }
      if (!Whole(s.frame, Size())) continue;
      for (const auto& [who, head] : heads) {
        // The price over the pad the cook stands on is placed by the pad itself.
        if (who == "the cook" && spot.pad && s.path.rfind(spot.pad->Path() + "/", 0) == 0) continue;
        EXPECT_FALSE(Overlap(s.frame, head)) << spot.name << ": " << s.path << " over " << who << "'s head";
      }
      for (size_t j = i + 1; j < signs.size(); ++j)
        if (Whole(signs[j].frame, Size())) {
          EXPECT_FALSE(Overlap(s.frame, signs[j].frame)) << spot.name << ": " << s.path << " and " << signs[j].path;
        }
      for (const auto& [panel, frame] : panels)
        EXPECT_FALSE(Overlap(s.frame, frame)) << spot.name << ": " << panel << " over " << s.path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EverySizeEitherWay, PayingView,
                         testing::Values(Screen{390, 844}, Screen{844, 390}, Screen{720, 1280}, Screen{1280, 720},
                                         Screen{2400, 1080}, Screen{1080, 2400}),
                         [](const testing::TestParamInfo<Screen>& i) { return fmt::format("{}x{}", i.param.w, i.param.h); });

// Held upright at the kitchen, the view shows the status sign of every machine bought,
// with the cook still big enough to follow.
TEST_P(FullRestaurant, AtTheKitchenEveryMachinesSignIsInSight) {
  if (GetParam().w > GetParam().h) GTEST_SKIP() << "held sideways the kitchen is in sight whole";
  for (const char* machine : {"GrillStation/Grill", "SodaMachine", "FriesMachine"}) {
    StandAt(S().FindPath(machine)->transform.Position() + Vec3(0.0f, 0.0f, -1.2f));
    const View v = Measure();
    EXPECT_GE(v.cookShare, 0.08f) << machine;
    const auto signs = Signs();
    for (const char* status : {"GrillStation/Grill/Status", "SodaMachine/Status", "FriesMachine/Status"}) {
      const auto sign = std::find_if(signs.begin(), signs.end(), [&](const Sign& s) { return s.path == status; });
      EXPECT_TRUE(sign != signs.end() && Whole(sign->frame, Size())) << "at " << machine << ": " << status << " out of sight";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    PhonesBothWays, FullRestaurant,
    testing::Values(Screen{390, 844}, Screen{844, 390}, Screen{844, 390, 47.0f}, Screen{720, 1280}, Screen{1280, 720},
                    Screen{1080, 2400}, Screen{2400, 1080}),
    [](const testing::TestParamInfo<Screen>& i) {
      return fmt::format("{}x{}{}", i.param.w, i.param.h, i.param.notch > 0.0f ? "WithANotch" : "");
    });

INSTANTIATE_TEST_SUITE_P(PhonesAndLaptops, LevelView,
                         testing::Values(Screen{390, 844}, Screen{720, 1280}, Screen{1280, 720}, Screen{2400, 1080}),
                         [](const testing::TestParamInfo<Screen>& i) { return fmt::format("{}x{}", i.param.w, i.param.h); });

}  // namespace
