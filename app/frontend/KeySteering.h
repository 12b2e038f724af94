#pragma once
// WASD and the arrow keys steer through the same joystick a finger uses. A finger on the
// joystick wins; letting go of the keys centres the stick once.
namespace eng {
class Joystick;
}

namespace app {

struct SteeringKeys {
  bool left = false, right = false, up = false, down = false;
};

class KeySteering {
public:
  // Once a frame, before the scene steps.
  void Apply(eng::Joystick& joystick, const SteeringKeys& keys);

private:
  bool steering_ = false;
};

}  // namespace app
