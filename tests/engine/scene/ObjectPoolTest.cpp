/*
 * Checks the cycle of lending, returning and lending again for the two kinds of pool, one that
 * leaves a returned object where it was and one that puts it at a fixed home. A template is copied
 * when nothing is idle, and a returned copy is switched off and kept for the next Lend.
 */
#include "engine/core/MathUtil.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using eng::GameObject;
using eng::ObjectPool;
using eng::Vec3;

constexpr Vec3 kHome{4.0f, 0.0f, -2.0f};
constexpr Vec3 kTemplateSpot{1.0f, 2.0f, 3.0f};
constexpr Vec3 kReturnSpot{7.0f, 0.0f, 7.0f};

struct Placing {
  const char* name;
  ObjectPool pool;
  Vec3 madeAt;     // where a new copy of the template stands
  bool unturned;   // or turned as the template is
  Vec3 lentAt;     // where a copy returned at kReturnSpot stands when lent again
};

// A template switched off itself still gives active copies, made and lent where the
// pool's placing says.
TEST(ObjectPool, LendsActiveCopiesWhereItsPlacingSays) {
  const Placing placings[] = {
      {"loose", ObjectPool::Loose("Bare"), kTemplateSpot, false, kReturnSpot},
      {"at home", ObjectPool::At(kHome), kHome, true, kHome},
  };
  // Taken by value because lending and returning change the pool, while the table is const.
  for (Placing p : placings) {
    SCOPED_TRACE(p.name);
    eng::Scene scene;
    GameObject& original = scene.CreateObject("Coin", &scene.Templates());
    original.transform.SetPosition(kTemplateSpot);
    original.transform.SetRotation(eng::EulerDegrees(0.0f, 90.0f, 0.0f));
    original.SetActive(false);
    scene.Awake();

    GameObject* made = p.pool.Lend(scene, &original);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsActiveInScene());
    EXPECT_EQ(made->transform.Position(), p.madeAt);
    EXPECT_EQ(made->transform.Rotation(), p.unturned ? eng::IdentityQuat() : original.transform.Rotation());

    // A parent and a position of its own show what Return leaves alone and what the next Lend
    // resets.
    auto& holder = scene.CreateObject("Holder");
    made->transform.SetParent(&holder);
    made->transform.SetPosition(kReturnSpot);
    p.pool.Return(*made);
    EXPECT_FALSE(made->IsActive());
    EXPECT_EQ(made->transform.Parent(), &holder);

    GameObject* again = p.pool.Lend(scene, &original);
    // The idle copy is used again instead of a second one being made. Lend also detaches it from
    // the holder, which Return did not do.
    ASSERT_EQ(again, made);
    EXPECT_TRUE(again->IsActiveInScene());
    EXPECT_EQ(again->transform.Parent(), nullptr);
    EXPECT_EQ(again->transform.Position(), p.lentAt);
  }
}

TEST(ObjectPool, WithNoTemplateMakesBareObjectsOnlyWhenNamed) {
  eng::Scene scene;
  scene.Awake();
  ObjectPool loose = ObjectPool::Loose("Bare");
  loose.Fill(scene, nullptr, 2);
  EXPECT_EQ(loose.IdleCount(), 2u);
  // With two idle objects this Lend makes nothing new, so the scene still holds two at the end.
  EXPECT_EQ(loose.Lend(scene, nullptr)->Name(), "Bare");

  ObjectPool atHome = ObjectPool::At(kHome);
  atHome.Fill(scene, nullptr, 2);
  EXPECT_EQ(atHome.IdleCount(), 0u);
  // Without a template or a name this pool has nothing to build from: Fill adds nothing and Lend
  // gives null.
  EXPECT_EQ(atHome.Lend(scene, nullptr), nullptr);
  EXPECT_EQ(scene.ObjectCount(), 2u);
}

}  // namespace
