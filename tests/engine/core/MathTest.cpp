/*
 * Checks rounding, curves, rotations and random numbers against values worked out by hand. Vectors
 * are compared within a tolerance, while rounding and seeded random runs must match exactly.
 */
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>

namespace {

using eng::Vec3;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Ties go to the even neighbour. Values beyond int's range stop at its ends and NaN gives 0, since
// a plain cast of those is undefined. 2147483520 is the largest float below 2^31 and must come
// through unchanged.
TEST(MathTest, RoundHalfToEven) {
  const struct {
    float in;
    int out;
  } cases[] = {{2.5f, 2},     {3.5f, 4},         {-2.5f, -2},        {0.5f, 0},
               {1.4f, 1},     {1.6f, 2},         {-1.6f, -2},        {2147483520.0f, 2147483520},
               {3.0e9f, INT_MAX}, {-3.0e9f, INT_MIN}, {INFINITY, INT_MAX}, {-INFINITY, INT_MIN},
               {NAN, 0}};
  for (auto c : cases) EXPECT_EQ(eng::RoundHalfToEven(c.in), c.out) << c.in;
}

TEST(MathTest, BezierEndsAndMiddle) {
  const Vec3 p0(0, 0, 0), p1(0, 2, 0), p2(2, 2, 0), p3(2, 0, 0);
  ExpectNear(eng::CubicBezier(0, p0, p1, p2, p3), p0);
  ExpectNear(eng::CubicBezier(1, p0, p1, p2, p3), p3);
  // At 0.5 the weights are 1/8, 3/8, 3/8 and 1/8: x = (3*2 + 2) / 8 = 1 and y = (3*2 + 3*2) / 8 =
  // 1.5.
  ExpectNear(eng::CubicBezier(0.5f, p0, p1, p2, p3), Vec3(1, 1.5f, 0));
  ExpectNear(eng::QuadraticBezier(0.5f, p0, p1, p3), Vec3(0.5f, 1, 0));
  // t is not clamped.
  ExpectNear(eng::QuadraticBezier(2.0f, Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)), Vec3(4, 0, 0));
}

TEST(MathTest, HeadingTurnsForwardTowardRight) {
  ExpectNear(eng::EulerDegrees(0, 90, 0) * eng::kForward, eng::kRight);
  EXPECT_NEAR(eng::HeadingDegrees(eng::EulerDegrees(30, 90, 0)), 90.0f, 1e-3f) << "pitch does not change the heading";
  ExpectNear(eng::LookRotation(Vec3(-1, 0, 0)) * eng::kForward, Vec3(-1, 0, 0));
  // A zero direction points nowhere and yields the forward direction.
  ExpectNear(eng::LookRotation(Vec3(0, 0, 0)) * eng::kForward, eng::kForward);
}

TEST(MathTest, EulerAnglesRoundTrip) {
  for (Vec3 angles : {Vec3(10, 20, 30), Vec3(0, 270, 0), Vec3(45, 0, 80), Vec3(350, 10, 5)}) {
    const eng::Quat q = eng::EulerDegrees(angles);
    ExpectNear(eng::ToEulerDegrees(q), angles, 1e-2f);
  }
}

TEST(RandomTest, SeededRunsRepeatAndStayInRange) {
  eng::Random::Seed(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(eng::Random::Range(1, 3));
  // The generator is shared static state, so seeding it again restarts the sequence.
  eng::Random::Seed(42);
  std::set<int> seen;
  for (int i = 0; i < 100; ++i) {
    const int v = eng::Random::Range(1, 3);
    EXPECT_EQ(v, first[static_cast<size_t>(i)]);
    seen.insert(v);
  }
  // The upper bound is left out, except that equal bounds give that value.
  EXPECT_EQ(seen, (std::set<int>{1, 2}));
  EXPECT_EQ(eng::Random::Range(5, 5), 5);
}

}  // namespace
