/*
 * Turns four key states into joystick axes, opposite keys cancelling out, and remembers whether
 * the keys moved the stick so that their release centres it just once.
 */
#include "app/frontend/KeySteering.h"

#include "engine/input/Joystick.h"

namespace app {

void KeySteering::Apply(eng::Joystick& joystick, const SteeringKeys& keys) {
  if (joystick.IsHeld()) {
    steering_ = false;
    return;
  }
  const float x = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f);
  const float y = (keys.up ? 1.0f : 0.0f) - (keys.down ? 1.0f : 0.0f);
  if (x != 0.0f || y != 0.0f) {
    joystick.SetAxes(x, y);
    steering_ = true;
  } else if (steering_) {
    joystick.SetAxes(0.0f, 0.0f);
    steering_ = false;
  }
}

}  // namespace app
