/*
 * Runs the cleaner's round as nested routines: Work picks a chair, then waits for Clean or Rest to
 * end before it looks again. The target is what cleaners share: each reads the others' to pass
 * over claimed chairs, so Clean resets it on both of its ways out. Both waits in Clean add up
 * frame time against a limit, so one chair cannot hold up the round.
 */
#include "game/staff/ChairCleaner.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/service/Chair.h"

#include <limits>

namespace game {

void ChairCleaner::Fields(eng::FieldList<ChairCleaner>& f) {
  f.add("cleaningPatience", &ChairCleaner::cleaningPatience);
  AddWalkerFields(f);
}

Chair* ChairCleaner::NearestDirtyChair() const {
  const std::vector<ChairCleaner*> cleaners = GetScene().FindAll<ChairCleaner>();
  const eng::Vec3 me = OwnerTransform().Position();
  Chair* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (Chair* chair : GetScene().FindAll<Chair>()) {
    if (!chair->NeedsCleaning() || !chair->Owner().IsActiveInScene()) continue;
    bool taken = false;
    for (const ChairCleaner* other : cleaners) taken |= other != this && other->Target() == chair;
    if (taken) continue;
    eng::Vec3 apart = chair->OwnerTransform().Position() - me;
    // Height is left out: a chair 3 across, 2 up and 4 along counts as 5 away.
    apart.y = 0.0f;
    const float d = eng::Length(apart);
    if (d < best) {
      best = d;
      nearest = chair;
    }
  }
  return nearest;
}

bool ChairCleaner::InVolumeOf(const Chair& chair) const {
  const eng::Collider* mine = Owner().GetComponent<eng::Collider>();
  const eng::Collider* seat = chair.Owner().GetComponent<eng::Collider>();
  return mine && seat && GetScene().Physics().IsPaired(*seat, *mine);
}

eng::Routine ChairCleaner::Work() {
  while (true) {
    target_ = NearestDirtyChair();
    if (target_) co_await StartRoutine(Clean(target_));
    else co_await StartRoutine(Rest());
  }
}

eng::Routine ChairCleaner::Clean(eng::Ref<Chair> chair) {
  if (!Head(chair->OwnerTransform().Position())) {
    // Out of reach: rest a moment before looking again.
    co_await StartRoutine(Rest());
    target_.Reset();
    co_return;
  }
  // On the way the chair may be cleaned by someone else; then the next one is due.
  float walked = 0.0f;
  // The reference is tested again every frame, since the chair may be gone after a wait.
  while (chair && chair->NeedsCleaning() && !Arrived() && walked < kGiveUpWalking) {
    co_await eng::NextFrame{};
    walked += DeltaTime();
  }
  // The chair itself counts the cleaning; the cleaner only stays until it is done.
  float stood = 0.0f;
  while (chair && chair->NeedsCleaning() && stood < cleaningPatience) {
    co_await eng::NextFrame{};
    stood += DeltaTime();
  }
  // A chair that someone else cleaned while this one was still walking up is not counted; one left
  // dirty when patience ran out is not either.
  if (chair && !chair->NeedsCleaning() && InVolumeOf(*chair)) ++cleaned_;
  target_.Reset();
}

}  // namespace game
