/*
 * Fills the engine's shared component registry with the game's component classes, each paired with
 * the string it is registered under. The single function adds the engine's own components first
 * and then the game's, grouped by the area of the game they belong to. It builds no components
 * itself: the scene loader needs these entries when it reads a level, so the call has to come
 * before the first load. The fuzz target does this from a static object, which runs it once per
 * process. A new component needs its header included here and a Register line below.
 */
#include "game/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scenefile/EngineComponents.h"
#include "game/ads/ActivateObject.h"
#include "game/ads/AdsInitializer.h"
#include "game/ads/BannerAd.h"
#include "game/ads/DeactivateObject.h"
#include "game/ads/PauseUnderPanel.h"
#include "game/ads/InterstitialAd.h"
#include "game/ads/RewardedAdsButton.h"
#include "game/ads/SettingsManager.h"
#include "game/ads/ToggleObject.h"
#include "game/ads/WelcomeBackPanel.h"
#include "game/customers/NPCController.h"
#include "game/customers/NPCPool.h"
#include "game/customers/NPCSpawner.h"
#include "game/customers/NpcInventory.h"
#include "game/customers/Waypoint.h"
#include "game/effects/ArrowAboveObject.h"
#include "game/effects/ArrowTargeting.h"
#include "game/effects/DirtyChairGuide.h"
#include "game/effects/DoorOpener.h"
#include "game/effects/LoopGuide.h"
#include "game/effects/MoneyPileGuide.h"
#include "game/effects/PadLight.h"
#include "game/effects/RotatingObject.h"
#include "game/effects/ScaleObject.h"
#include "game/effects/UIFaceCamera.h"
#include "game/money/MoneyDrop.h"
#include "game/money/MoneyManager.h"
#include "game/money/MoneyPool.h"
#include "game/money/ObjectPoolManager.h"
#include "game/money/StartMony.h"
#include "game/persistence/ObjectStateManager.h"
#include "game/persistence/SaveManager.h"
#include "game/player/AnimatorController.h"
#include "game/player/CameraMovement.h"
#include "game/player/PlayerMovement.h"
#include "game/production/BurgerFlyScript.h"
#include "game/production/BurgerMaker.h"
#include "game/production/CounterFullSign.h"
#include "game/production/TableInventory.h"
#include "game/purchases/BurgerGrillPurchase.h"
#include "game/purchases/BurgerGrillUpgrade.h"
#include "game/purchases/MachineBuy.h"
#include "game/purchases/OpenWorker.h"
#include "game/purchases/UpgradeMachine.h"
#include "game/service/AwayEarnings.h"
#include "game/service/Chair.h"
#include "game/staff/ChairCleaner.h"
#include "game/staff/FoodRunner.h"
#include "game/service/NpcOrderSystem.h"
#include "game/service/SellStation.h"
#include "game/service/Table.h"

namespace game {

void RegisterGameComponents() {
  // The engine's components come with the same call, so a caller such as the fuzz target prepares
  // the loader for both sets without a second step.
  eng::RegisterEngineComponents();
  // Bound by reference, so the calls below fill the one shared registry and not a copy of it.
  [[maybe_unused]] auto& r = eng::ComponentRegistry::Instance();
  // player
  r.Register<PlayerMovement>("PlayerMovement");
  r.Register<AnimatorController>("AnimatorController");
  r.Register<CameraMovement>("CameraMovement");

  // money
  r.Register<MoneyManager>("MoneyManager");
  r.Register<MoneyPool>("MoneyPool");
  r.Register<ObjectPoolManager>("ObjectPoolManager");
  r.Register<MoneyDrop>("MoneyDrop");
  // The type and the string are passed separately, and the compiler does not compare them. Here,
  // as elsewhere in the list, the string repeats the class name letter for letter, so changing one
  // side alone breaks that match.
  r.Register<StartMony>("StartMony");

  // production
  r.Register<BurgerMaker>("BurgerMaker");
  r.Register<TableInventory>("TableInventory");
  r.Register<BurgerFlyScript>("BurgerFlyScript");
  r.Register<CounterFullSign>("CounterFullSign");

  // persistence
  r.Register<SaveManager>("SaveManager");
  r.Register<ObjectStateManager>("ObjectStateManager");

  // customers
  r.Register<NPCPool>("NPCPool");
  r.Register<Waypoint>("Waypoint");
  r.Register<NPCSpawner>("NPCSpawner");
  // At its start this component looks on its own object for a NavAgent, an Animator and an
  // NpcInventory, so a customer is put together from engine and game components alike.
  r.Register<NPCController>("NPCController");
  r.Register<NpcInventory>("NpcInventory");

  // service
  r.Register<NpcOrderSystem>("NpcOrderSystem");
  r.Register<SellStation>("SellStation");
  r.Register<Table>("Table");
  // Customers find a seat by searching the scene for Chair components and taking the first that is
  // neither occupied nor reserved.
  r.Register<Chair>("Chair");
  // WelcomeBackPanel has a required reference to this type and stays idle when its required fields
  // are not set.
  r.Register<AwayEarnings>("AwayEarnings");

  // staff
  r.Register<FoodRunner>("FoodRunner");
  r.Register<ChairCleaner>("ChairCleaner");

  // purchases
  r.Register<MachineBuy>("MachineBuy");
  r.Register<UpgradeMachine>("UpgradeMachine");
  r.Register<OpenWorker>("OpenWorker");
  r.Register<BurgerGrillPurchase>("BurgerGrillPurchase");
  r.Register<BurgerGrillUpgrade>("BurgerGrillUpgrade");

  // ads
  r.Register<AdsInitializer>("AdsInitializer");
  r.Register<RewardedAdsButton>("RewardedAdsButton");
  r.Register<BannerAd>("BannerAd");
  r.Register<InterstitialAd>("InterstitialAd");
  r.Register<SettingsManager>("SettingsManager");
  r.Register<ActivateObject>("ActivateObject");
  r.Register<DeactivateObject>("DeactivateObject");
  r.Register<ToggleObject>("ToggleObject");
  r.Register<PauseUnderPanel>("PauseUnderPanel");
  r.Register<WelcomeBackPanel>("WelcomeBackPanel");

  // effects
  r.Register<DoorOpener>("DoorOpener");
  r.Register<ArrowAboveObject>("ArrowAboveObject");
  r.Register<ArrowTargeting>("ArrowTargeting");
  r.Register<MoneyPileGuide>("MoneyPileGuide");
  r.Register<LoopGuide>("LoopGuide");
  r.Register<DirtyChairGuide>("DirtyChairGuide");
  r.Register<PadLight>("PadLight");
  r.Register<UIFaceCamera>("UIFaceCamera");
  r.Register<RotatingObject>("RotatingObject");
  r.Register<ScaleObject>("ScaleObject");
}

}  // namespace game
