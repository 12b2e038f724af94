/*
 * Makes items one at a time while staff stand in the machine's volume, and piles them on an anchor
 * object until the machine is full. Entering the volume starts the `SpawnBurgers` routine; leaving
 * it, or a full pile, stops it. `ManageBurgerSpawning` runs on every frame and after each removal
 * or upgrade, and brings production in line with two pieces of shared state: `isPlayerInside` says
 * work is wanted, `spawnRoutine_` that it is under way. A full machine keeps the first and clears
 * the second, so it resumes by itself once an item is taken. The frame and volume handlers do
 * nothing until `OnStart` has found the parts it needs.
 */
#include "game/production/BurgerMaker.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "game/persistence/SaveManager.h"
#include "game/production/BurgerFlyScript.h"

#include <algorithm>

namespace game {

void BurgerMaker::Fields(eng::FieldList<BurgerMaker>& f) {
  // The fields marked required here are the ones `MissingPart` checks; keep the two in step.
  f.add("machineId", &BurgerMaker::machineId)
      .add("burgerGrillAnimators", &BurgerMaker::burgerGrillAnimators)
      .required("imageComponent", &BurgerMaker::imageComponent)
      .add("defaultSprite", &BurgerMaker::defaultSprite)
      .add("newSprite", &BurgerMaker::newSprite)
      .add("audioSource", &BurgerMaker::audioSource)
      .add("burgerPopClip", &BurgerMaker::burgerPopClip)
      .add("spawnInterval", &BurgerMaker::spawnInterval)
      .required("burgerPrefab", &BurgerMaker::burgerPrefab)
      .add("TragetDestroy", &BurgerMaker::TragetDestroy)
      .required("tableInventory", &BurgerMaker::tableInventory)
      .add("maxBurgerIndicator", &BurgerMaker::maxBurgerIndicator)
      .add("rotationSpeed", &BurgerMaker::rotationSpeed)
      .add("burgerOffset", &BurgerMaker::burgerOffset)
      .add("burgerScale", &BurgerMaker::burgerScale)
      .required("progressBarParent", &BurgerMaker::progressBarParent)
      .required("progressBar", &BurgerMaker::progressBar)
      .add("maxBurgers", &BurgerMaker::maxBurgers)
      .within(0, kLargestCapacity)
      .add("burgerFlyScript", &BurgerMaker::burgerFlyScript);
}

// The end of the list is the top of the pile. The result is empty when nothing has been made, so
// callers test it before use.
eng::Ref<eng::GameObject> BurgerMaker::GetLastBurger() const {
  return spawnedBurgers.empty() ? eng::Ref<eng::GameObject>() : spawnedBurgers.back();
}

eng::Ref<eng::GameObject> BurgerMaker::GetFirstBurger() const {
  return spawnedBurgers.empty() ? eng::Ref<eng::GameObject>() : spawnedBurgers.front();
}

// Null is ignored, and an object that is not in the pile is still destroyed. The entry goes before
// the indicator and the spawning are refreshed, because both go by the new count: a full machine
// starts again here.
void BurgerMaker::RemoveBurger(eng::GameObject* burger) {
  const eng::Ref<eng::GameObject> target(burger);
  if (!target) return;
  auto it = std::find(spawnedBurgers.begin(), spawnedBurgers.end(), target);
  if (it != spawnedBurgers.end()) spawnedBurgers.erase(it);
  GetScene().Destroy(*burger);
  UpdateMaxBurgerIndicator();
  ManageBurgerSpawning();
}

void BurgerMaker::RaiseCapacity() {
  if (maxBurgers < kLargestCapacity) {
    ++maxBurgers;
    return;
  }
  eng::Log::Warning("Machine '{}' holds {} items, the most a machine holds; an upgrade adds no more.",
                    Owner().Path(), kLargestCapacity);
}

// When staff are inside a full machine, the extra place starts production at once.
void BurgerMaker::IncreaseCapacityAndSpawn() {
  RaiseCapacity();
  ManageBurgerSpawning();
}

eng::Vec3 BurgerMaker::GetBurgerSpawnPosition() const {
  return {0.0f, burgerOffset * static_cast<float>(CountBurgersOnTable()), 0.0f};
}

// Names the first part not set, or returns null when all are there. Code behind `ready_` uses
// these parts without testing them again.
const char* BurgerMaker::MissingPart() const {
  if (!imageComponent) return "imageComponent";
  if (!burgerPrefab) return "burgerPrefab";
  if (!tableInventory) return "tableInventory";
  if (!progressBarParent) return "progressBarParent";
  if (!progressBar) return "progressBar";
  return nullptr;
}

void BurgerMaker::OnStart() {
  const char* missing = MissingPart();
  ready_ = missing == nullptr;
  if (!ready_) {
    eng::Log::Error("BurgerMaker on '{}' has no {}; it makes nothing.", Owner().Path(), missing);
    return;
  }
  // Taken before the routine starts, since the routine moves the machine relative to this position
  // and ends on it.
  originalPosition = OwnerTransform().Position();
  StartRoutine(MoveDownAndBackUp());
  spawnedBurgers.clear();
  if (audioSource) audioSource->loop = true;
  if (maxBurgerIndicator) maxBurgerIndicator->Owner().SetActive(false);
  progressBar->fillAmount = 0.0f;
  progressBarParent->SetActive(false);
}

void BurgerMaker::OnFrame() {
  if (!ready_) return;
  ManageBurgerSpawning();
  if (isPlayerInside) OwnerTransform().Rotate({0.0f, 0.0f, rotationSpeed * DeltaTime()});
}

void BurgerMaker::OnEnterVolume(eng::Collider& other) {
  if (!ready_ || !staff_.Counts(other.Owner())) return;
  staff_.Enter(other);
  // A full machine waits: it starts for whoever stands on it as soon as room appears.
  if (!IsFull()) StartWorking();
}

void BurgerMaker::OnStayInVolume(eng::Collider& other) {
  if (!ready_ || !staff_.Counts(other.Owner())) return;
  if (!isPlayerInside && !IsFull()) StartWorking();
  ManageBurgerSpawning();
}

// Called only with room for an item. The test of `spawnRoutine_` keeps a second staff member who
// enters from starting a second routine, which would double the output.
void BurgerMaker::StartWorking() {
  AnimateGrill(true);
  isPlayerInside = true;
  if (!spawnRoutine_) spawnRoutine_ = StartRoutine(SpawnBurgers());
  ShowProgressBar(true);
}

void BurgerMaker::OnLeaveVolume(eng::Collider& other) {
  // The machine works on while anyone of the staff is still inside.
  if (!ready_ || !staff_.Counts(other.Owner()) || !staff_.Leave(other)) return;
  AnimateGrill(false);
  isPlayerInside = false;
  if (spawnRoutine_) {
    // The timer is local to the routine, so a half-made item is lost and the next visit starts
    // from zero.
    StopRoutine(spawnRoutine_);
    spawnRoutine_.Reset();
  }
  ShowProgressBar(false);
}

// Leaves `isPlayerInside` alone when it stops a full machine; that is what lets the last line
// start a new routine after an item is removed.
void BurgerMaker::ManageBurgerSpawning() {
  if (IsFull()) {
    if (spawnRoutine_) StopProduction();
    return;
  }
  if (isPlayerInside && !spawnRoutine_) spawnRoutine_ = StartRoutine(SpawnBurgers());
}

void BurgerMaker::StopProduction() {
  StopRoutine(spawnRoutine_);
  spawnRoutine_.Reset();
  if (audioSource) audioSource->Stop();
}

eng::Routine BurgerMaker::SpawnBurgers() {
  for (;;) {
    if (IsFull()) {
      if (audioSource) audioSource->Stop();
      // The routine clears its own handle before it ends, otherwise `ManageBurgerSpawning` would
      // take production to be still running and never restart it.
      spawnRoutine_.Reset();
      co_return;
    }
    if (audioSource && !audioSource->IsPlaying()) audioSource->Play();
    // The interval is read on every frame: an upgrade shortens the item being made.
    float timer = 0.0f;
    // With an interval of 4 and the timer at 2.5 the bar shows 0.625; if an upgrade cuts the
    // interval to 2, the loop ends at its next check.
    while (timer < static_cast<float>(spawnInterval)) {
      timer += DeltaTime();
      progressBar->fillAmount = timer / static_cast<float>(spawnInterval);
      co_await eng::NextFrame{};
    }
    SpawnBurger();
  }
}

void BurgerMaker::SpawnBurger() {
  if (!ready_ || IsFull()) return;
  const int slot = FindAvailablePositionIndex();
  if (slot < 0) return;
  eng::GameObject& anchor = *tableInventory;
  // The slot sets the height in the anchor's own space: slot 3 with an offset of 0.5 lies 1.5 up,
  // then turned into a world position for `Create`.
  const eng::Vec3 position =
      anchor.transform.TransformPoint({0.0f, burgerOffset * static_cast<float>(slot), 0.0f});
  eng::GameObject& burger = GetScene().Create(*burgerPrefab, position, eng::IdentityQuat(), &anchor);
  burger.transform.SetLocalScale(burgerScale);
  // A slot inside the list is one whose item is gone, so it is refilled in place; otherwise the
  // pile grows by one.
  if (slot < CountBurgersOnTable()) {
    spawnedBurgers[static_cast<size_t>(slot)] = eng::Ref<eng::GameObject>(burger);
  } else {
    spawnedBurgers.emplace_back(burger);
  }
  ++itemsMade_;
  UpdateMaxBurgerIndicator();
  PlaySoundEffect();
  // The object is inactive after the first item, so later items do not save the game again.
  if (TragetDestroy && TragetDestroy->IsActive()) {
    TragetDestroy->SetActive(false);
    // Saved at once, so that what it hid stays hidden after a restart.
    SaveManager::SaveGameIn(GetScene());
  }
}

// The lowest free slot, or -1 when there is none. With a capacity of 4 and a list of item, empty,
// item, the result is 1. The count is compared first so that the list is not read past its end.
int BurgerMaker::FindAvailablePositionIndex() const {
  for (int i = 0; i < maxBurgers; ++i)
    if (i >= CountBurgersOnTable() || !spawnedBurgers[static_cast<size_t>(i)]) return i;
  return -1;
}

void BurgerMaker::UpdateMaxBurgerIndicator() {
  if (maxBurgerIndicator) maxBurgerIndicator->Owner().SetActive(IsFull());
}

void BurgerMaker::AnimateGrill(bool start) {
  for (const auto& animator : burgerGrillAnimators)
    if (animator) animator->SetTrigger(start ? "StartAnimation" : "StopAnimation");
  imageComponent->sprite = start ? newSprite : defaultSprite;
  if (audioSource) {
    if (start) {
      audioSource->Play();
    } else {
      audioSource->Stop();
    }
  }
  UpdateMaxBurgerIndicator();
}

void BurgerMaker::PlaySoundEffect() {
  if (audioSource && !burgerPopClip.empty()) audioSource->PlayOnce(burgerPopClip);
}

void BurgerMaker::ShowProgressBar(bool shown) {
  progressBarParent->SetActive(shown);
  progressBar->Owner().SetActive(shown);
}

eng::Routine BurgerMaker::MoveDownAndBackUp() {
  constexpr float kDuration = 0.5f;
  const eng::Vec3 target = originalPosition - eng::Vec3(0.0f, 3.0f, 0.0f);
  float elapsed = 0.0f;
  while (elapsed < kDuration) {
    OwnerTransform().SetPosition(eng::Lerp(originalPosition, target, eng::Clamp01(elapsed / kDuration)));
    elapsed += DeltaTime();
    co_await eng::NextFrame{};
  }
  elapsed = 0.0f;
  while (elapsed < kDuration) {
    OwnerTransform().SetPosition(eng::Lerp(target, originalPosition, eng::Clamp01(elapsed / kDuration)));
    elapsed += DeltaTime();
    co_await eng::NextFrame{};
  }
  // The loop ends before the blend is sure to reach 1, so the exact position is set here and no
  // small offset remains.
  OwnerTransform().SetPosition(originalPosition);
}

}  // namespace game
