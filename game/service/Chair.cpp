/*
 * Takes a seat from occupied to dirty and back to free, driven by who enters, stays in and leaves
 * its volume. A customer's exit raises needsCleaning, and from then on the stay calls of cleaners
 * feed cleaningTimer until CleanChair resets the seat.
 */
#include "game/service/Chair.h"

#include "engine/physics/Collider.h"
#include "game/customers/NPCController.h"
#include "game/service/Table.h"

namespace game {

void Chair::Fields(eng::FieldList<Chair>& f) {
  f.add("table", &Chair::table);
  f.add("cleaningCanvas", &Chair::cleaningCanvas);
  f.add("cleaningProgressImage", &Chair::cleaningProgressImage);
}

void Chair::OnEnterVolume(eng::Collider& other) {
  eng::GameObject& visitor = other.Owner();
  if (visitor.CompareTag("Npc")) {
    isOccupied = true;
    if (auto* customer = visitor.GetComponent<NPCController>(); customer && table) table->NPCSeated(*customer);
  } else if (cleaners_.Counts(visitor) && cleaners_.Enter(other) && needsCleaning) {
    // Enter is called before needsCleaning is tested, so a cleaner who walks in while the chair is
    // clean is still recorded as present.
    cleaningTimer = 0.0f;
  }
}

void Chair::OnStayInVolume(eng::Collider& other) {
  if (!cleaners_.Counts(other.Owner()) || !needsCleaning) return;
  // Each cleaner in the volume adds its own step: two clean twice as fast.
  cleaningTimer += DeltaTime();
  if (cleaningProgressImage) cleaningProgressImage->fillAmount = cleaningTimer / cleaningDuration;
  if (cleaningTimer >= cleaningDuration) CleanChair();
}

void Chair::OnLeaveVolume(eng::Collider& other) {
  if (cleaners_.Counts(other.Owner())) cleaners_.Leave(other);
  if (!other.Owner().CompareTag("Npc")) return;
  if (cleaningCanvas) {
    cleaningCanvas->SetActive(true);
    if (cleaningProgressImage) cleaningProgressImage->fillAmount = 0.0f;
  }
  needsCleaning = true;
}

void Chair::CleanChair() {
  needsCleaning = false;
  cleaningTimer = 0.0f;
  isOccupied = false;
  isReserved = false;
  if (cleaningCanvas) cleaningCanvas->SetActive(false);
  // Called last: a customer may only pick a chair whose occupied and reserved flags are already
  // cleared.
  NPCController::NotifyNPCsAboutAvailableChair();
}

}  // namespace game
