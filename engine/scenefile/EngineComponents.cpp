/*
 * Fills the shared ComponentRegistry with the engine's own component types, each under the name
 * that a level gives as "type". It has to run before a level that uses them is loaded, because the
 * loader looks types up there by name.
 */
#include "engine/scenefile/EngineComponents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Camera.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Renderer.h"
#include "engine/ui/Text.h"

namespace eng {

void RegisterEngineComponents() {
  auto& r = ComponentRegistry::Instance();
  // The string is part of the level format: renaming it stops levels that use the old name from
  // loading.
  r.Register<Collider>("Collider");
  r.Register<Rigidbody>("Rigidbody");
  r.Register<NavAgent>("NavAgent");
  r.Register<Animator>("Animator");
  r.Register<AudioSource>("AudioSource");
  r.Register<Camera>("Camera");
  r.Register<Joystick>("Joystick");
  r.Register<Canvas>("Canvas");
  r.Register<Rect>("Rect");
  r.Register<Image>("Image");
  r.Register<Text>("Text");
  r.Register<Button>("Button");
  r.Register<Renderer>("Renderer");
}

}  // namespace eng
