// The arrow at the screen's edge, on the four screens a phone game must fit: while the
// guide's arrow (or, after the first play, the arrow to a dirty chair that customers wait
// for) is out of sight it sits wholly on the screen, clear of the interface's panels, at
// the edge the guide lies beyond, and points at it; while the guide's arrow is in sight
// there is none.
#include "app/core/GameSession.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/storage/TempFolder.h"
#include "game/effects/ArrowAboveObject.h"
#include "game/effects/LoopGuide.h"
#include "game/service/Chair.h"
#include "render/EdgeArrow.h"
#include "render/UiLayout.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using eng::Vec2;
using eng::Vec3;

constexpr float kDt = 1.0f / 60.0f;

struct Screen {
  int w, h;
};

class EdgeArrowView : public testing::TestWithParam<Screen> {
protected:
  void SetUp() override {
    app::SessionOptions options;
    options.dataDir = folder.Path();
    options.fresh = true;
    options.seed = 3;
    std::string error;
    ASSERT_TRUE(session.Open(options, error)) << error;
    S().GetInput().screenSize = Size();
    player = S().FindFirstWithTag("Player");
    guide = S().FindFirst<game::ArrowAboveObject>();
    ASSERT_TRUE(player && guide);
    S().Step(kDt);
    // The bonus timer and the ad offer up: the arrow keeps clear of every panel there is.
    for (const char* path : {"HUD/AdOffer", "HUD/Bonus"}) S().FindPath(path)->SetActive(true);
  }
  eng::Scene& S() { return session.Scene(); }
  Vec2 Size() const { return Vec2(GetParam().w, GetParam().h); }
  const eng::Camera& Lens() { return *eng::Camera::Main(S()); }
  void StandAt(Vec3 at) {
    player->GetComponent<eng::Rigidbody>()->MoveTo(at);
    for (int i = 0; i < 90; ++i) S().Step(kDt);
  }
  // The arrow on the screen, clear of the panels, pointing at `mark`.
  void ExpectPointsAt(const render::EdgeArrow& arrow, Vec3 mark, const std::string& what) {
    const Vec2 lo = arrow.center - Vec2(0.5f * arrow.size), hi = arrow.center + Vec2(0.5f * arrow.size);
    EXPECT_GE(lo.x, 0.0f) << what;
    EXPECT_GE(lo.y, 0.0f) << what;
    EXPECT_LE(hi.x, Size().x) << what;
    EXPECT_LE(hi.y, Size().y) << what;
    // At an edge: close to a side of the screen, or beside a panel that stands at one.
    float edge = std::min({lo.x, lo.y, Size().x - hi.x, Size().y - hi.y});
    for (const eng::UiFrame& f : render::HudPanels(S(), Size())) {
      EXPECT_FALSE(lo.x < f.Max().x && f.Min().x < hi.x && lo.y < f.Max().y && f.Min().y < hi.y)
          << what << ": under a panel at " << f.Min().x << "," << f.Min().y;
      edge = std::min(edge, std::max({f.Min().x - hi.x, lo.x - f.Max().x, f.Min().y - hi.y, lo.y - f.Max().y}));
    }
    EXPECT_LT(edge, 0.1f * std::min(Size().x, Size().y)) << what;
    Vec2 at;
    ASSERT_TRUE(Lens().WorldToScreen(mark, Size(), at)) << what;
    const Vec2 way = glm::normalize(at - arrow.center);
    EXPECT_GT(glm::dot(way, arrow.direction), 0.95f) << what << ": points " << arrow.direction.x << "," << arrow.direction.y;
  }

  TempFolder folder;
  app::GameSession session;
  eng::GameObject* player = nullptr;
  game::ArrowAboveObject* guide = nullptr;
};

TEST_P(EdgeArrowView, TheGuideIsPointedAtFromAnywhereItIsOutOfSight) {
  // The cook far from the first step: the starting money is out of sight.
  StandAt({24.0f, 1.5f, -8.0f});
  const std::optional<render::EdgeArrow> arrow = render::EdgeArrow::For(S(), Size());
  ASSERT_TRUE(arrow.has_value()) << "the guide is out of sight with no arrow to it";
  ExpectPointsAt(*arrow, guide->OwnerTransform().Position(), "from the far corner");
  // Beside it, the guide itself is in sight.
  StandAt(S().FindPath("StartMony")->transform.Position() + Vec3(0.0f, 0.0f, -2.0f));
  EXPECT_FALSE(render::EdgeArrow::For(S(), Size()).has_value());
  // After the guide is over nothing is pointed at...
  guide->Owner().SetActive(false);
  StandAt({42.0f, 1.5f, 10.0f});
  EXPECT_FALSE(render::EdgeArrow::For(S(), Size()).has_value());
  // ...until customers wait for a chair: the way to the dirty one, from the kitchen.
  game::Chair* chair = S().FindFirst<game::Chair>();
  ASSERT_NE(chair, nullptr);
  chair->Reserve();
  chair->Vacate();
  S().FindPath("NoChairSign")->SetActive(true);
  S().Step(kDt);
  const std::optional<render::EdgeArrow> toChair = render::EdgeArrow::For(S(), Size());
  ASSERT_TRUE(toChair.has_value()) << "the dirty chair is out of sight with no arrow to it";
  const game::LoopGuide* loop = S().FindFirst<game::LoopGuide>();
  ASSERT_NE(loop, nullptr);
  ExpectPointsAt(*toChair, loop->OwnerTransform().Position(), "to the dirty chair");
}

TEST_P(EdgeArrowView, EveryWayOutOfSightHasItsEdge) {
  StandAt({33.0f, 1.5f, 2.0f});
  const Vec3 cook = player->transform.Position();
  const eng::UiFrame area = eng::SafeScreenFrame(S(), Size());
  const auto panels = render::HudPanels(S(), Size());
  const eng::Vec3 right = Lens().OwnerTransform().Right();
  Vec3 up = Lens().OwnerTransform().Forward();
  up.y = 0.0f;
  up = glm::normalize(up);
  const struct {
    const char* what;
    Vec3 at;
  } marks[] = {
      {"beyond the top", cook + up * 40.0f},
      {"beyond the bottom", cook - up * 12.0f},
      {"beyond the left", cook - right * 25.0f},
      {"beyond the right", cook + right * 25.0f},
      {"beyond a corner", cook + (up + right) * 30.0f},
  };
  for (const auto& mark : marks) {
    const auto arrow = render::EdgeArrow::Towards(Lens(), Size(), mark.at, area, panels);
    ASSERT_TRUE(arrow.has_value()) << mark.what;
    ExpectPointsAt(*arrow, mark.at, mark.what);
  }
  // Behind the camera: the way to it is down the screen.
  const auto behind = render::EdgeArrow::Towards(Lens(), Size(), cook - up * 60.0f, area, panels);
  ASSERT_TRUE(behind.has_value());
  EXPECT_GT(behind->direction.y, 0.9f);
  EXPECT_FALSE(render::EdgeArrow::Towards(Lens(), Size(), cook + Vec3(0, 1, 0), area, panels).has_value())
      << "the cook is in sight";
}

INSTANTIATE_TEST_SUITE_P(PhonesAndLaptops, EdgeArrowView,
                         testing::Values(Screen{390, 844}, Screen{720, 1280}, Screen{1280, 720}, Screen{2400, 1080}),
                         [](const testing::TestParamInfo<Screen>& i) { return fmt::format("{}x{}", i.param.w, i.param.h); });

}  // namespace
