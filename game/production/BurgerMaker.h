#pragma once
// A production machine (burger grill, soda machine, fries machine): while the player or a
// worker stands in its zone it makes one item every `spawnInterval` seconds and stacks the
// items on its output point, up to `maxBurgers`. It stops when the last of them inside has
// left, so a worker goes on cooking when the cook walks over the grill and off again. Shows a progress bar, a working sprite,
// grill animations, a work sound and a "full" indicator, and turns slowly while manned.
#include "engine/core/MathUtil.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "game/production/StaffPresence.h"

#include <string>
#include <vector>

namespace eng {
class Animator;
class AudioSource;
class Collider;
class GameObject;
class Image;
}  // namespace eng

namespace game {

class BurgerFlyScript;

class BurgerMaker : public eng::Behaviour {
public:
  std::string machineId;
  std::vector<eng::Ref<eng::Animator>> burgerGrillAnimators;
  eng::Ref<eng::Image> imageComponent;
  std::string defaultSprite;
  std::string newSprite;
  eng::Ref<eng::AudioSource> audioSource;
  std::string burgerPopClip;
  int spawnInterval = 12;  // whole seconds per item; the grill upgrade lowers it
  eng::Ref<eng::GameObject> burgerPrefab;
  eng::Ref<eng::GameObject> TragetDestroy;
  eng::Ref<eng::GameObject> tableInventory;  // the stack anchor: items are created as its children
  eng::Ref<eng::Image> maxBurgerIndicator;
  float rotationSpeed = 20.0f;
  float burgerOffset = 0.35f;
  eng::Vec3 burgerScale{0.006f, 0.006f, 0.006f};
  eng::Ref<eng::GameObject> progressBarParent;
  eng::Ref<eng::Image> progressBar;
  // The most a machine stacks: a level or a save that asks more gets this, and upgrades
  // stop here.
  static constexpr int kLargestCapacity = 1000;

  int maxBurgers = 2;  // capacity; raised by purchases and restored from the save file
  eng::Ref<BurgerFlyScript> burgerFlyScript;

  static void Fields(eng::FieldList<BurgerMaker>& f);

  // The top item, or an empty handle when the stack is empty. Does not remove it.
  eng::Ref<eng::GameObject> GetLastBurger() const;
  // The bottom item, or an empty handle when the stack is empty.
  eng::Ref<eng::GameObject> GetFirstBurger() const;
  // Takes `burger` off the stack and destroys it; production may resume. Ignores an item
  // that no longer exists.
  void RemoveBurger(eng::GameObject* burger);
  int CountBurgersOnTable() const { return static_cast<int>(spawnedBurgers.size()); }
  // Items made since the machine was created (taken off or not).
  int ItemsMade() const { return itemsMade_; }
  // One more slot, up to kLargestCapacity; the machine sees the free room at its own next check.
  void RaiseCapacity();
  // One more slot (a hired worker); production starts at once if someone is inside.
  void IncreaseCapacityAndSpawn();
  // Makes one item now, unless the stack is full.
  void CreateNewBurger() { SpawnBurger(); }
  bool IsPlayerOrWorkerInside() const { return isPlayerInside; }
  // Local offset of the slot above the current top.
  eng::Vec3 GetBurgerSpawnPosition() const;

  void OnStart() override;
  void OnFrame() override;
  void OnEnterVolume(eng::Collider& other) override;
  void OnStayInVolume(eng::Collider& other) override;
  void OnLeaveVolume(eng::Collider& other) override;

private:
  // The name of a scene part the machine cannot work without, if one is missing.
  const char* MissingPart() const;
  bool IsFull() const { return CountBurgersOnTable() >= maxBurgers; }
  void ManageBurgerSpawning();
  eng::Routine SpawnBurgers();
  void SpawnBurger();
  int FindAvailablePositionIndex() const;
  void UpdateMaxBurgerIndicator();
  void AnimateGrill(bool start);
  void PlaySoundEffect();
  void ShowProgressBar(bool shown);
  void StartWorking();
  void StopProduction();
  eng::Routine MoveDownAndBackUp();

  eng::Vec3 originalPosition{0.0f};
  bool isPlayerInside = false;  // working for someone inside: set while not full
  StaffPresence staff_;          // everyone of the staff inside, full or not
  int itemsMade_ = 0;
  std::vector<eng::Ref<eng::GameObject>> spawnedBurgers;  // bottom first
  eng::RoutineHandle spawnRoutine_;
  bool ready_ = false;  // first frame done with every part in place
};

}  // namespace game
