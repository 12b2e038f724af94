/*
 * Checks the round of a hire that cleans vacated chairs and then returns to its rest point. The
 * fixture puts the hire on its rest point, builds the navmesh and runs a tenth of a second before
 * a test adds chairs. Each test then dirties chairs with Vacate and waits with TimeUntil for the
 * hire's work to show.
 */
#include "game/staff/ChairCleaner.h"

#include "StaffFixture.h"

namespace stafftest {
namespace {

class ChairCleanerTest : public StaffFixture {
protected:
  ChairCleanerTest() {
    rest = &scene->CreateObject("CleanerRest");
    rest->transform.SetPosition(Vec3(30.0f, 0.0f, 0.0f));
    cleaner = &AddHire<game::ChairCleaner>("Cleaner", rest->transform.Position(), 2.5f);
    cleaner->restPoint = rest;
    BuildNav();
    Run(0.1f);
  }

  eng::GameObject* rest = nullptr;
  game::ChairCleaner* cleaner = nullptr;
};

TEST_F(ChairCleanerTest, ItWalksToEachDirtyChairNearestFirstCleansItAndGoesBackToRest) {
  game::Chair& near = AddChair(Vec3(25.0f, 0.0f, 0.0f));
  game::Chair& far = AddChair(Vec3(20.0f, 0.0f, -4.0f));
  game::Chair& clean = AddChair(Vec3(35.0f, 0.0f, 0.0f));
  far.Vacate();
  near.Vacate();
  // Five units at two and a half a second, a second in the chair.
  const double first = TimeUntil(10.0f, [&] { return !near.NeedsCleaning(); });
  EXPECT_NEAR(first, 3.0, 0.5);
  EXPECT_TRUE(far.NeedsCleaning());
  ASSERT_GT(TimeUntil(10.0f, [&] { return !far.NeedsCleaning(); }), 0.0);
  EXPECT_EQ(cleaner->ChairsCleaned(), 2);
  EXPECT_FALSE(clean.NeedsCleaning());
  ASSERT_GT(TimeUntil(15.0f, [&] {
              return FlatDistance(cleaner->OwnerTransform().Position(), rest->transform.Position()) < 0.3f;
            }),
            0.0);
}

TEST_F(ChairCleanerTest, AChairTheCookCleansFirstSendsItToTheNextOne) {
  game::Chair& first = AddChair(Vec3(22.0f, 0.0f, 0.0f));
  game::Chair& second = AddChair(Vec3(30.0f, 0.0f, -6.0f));
  first.Vacate();
  // The first chair is 8 units off, over three seconds at 2.5 units a second, so after half a
  // second the cleaner is still walking.
  Run(0.5f);
  ASSERT_EQ(cleaner->Target(), &first);
  second.Vacate();
  AddPlayer(first.OwnerTransform().Position());
  ASSERT_GT(TimeUntil(2.0f, [&] { return !first.NeedsCleaning(); }), 0.0);
  // GE, not GT: TimeUntil returns 0 when the target has already changed on entry, and -1 only when
  // time runs out.
  ASSERT_GE(TimeUntil(2.0f, [&] { return cleaner->Target() == &second; }), 0.0) << "it turns round at once";
  ASSERT_GT(TimeUntil(10.0f, [&] { return !second.NeedsCleaning(); }), 0.0);
  EXPECT_EQ(cleaner->ChairsCleaned(), 1) << "the cook's chair is not the cleaner's";
}

}  // namespace
}  // namespace stafftest
