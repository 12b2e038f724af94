#pragma once
// The floating on-screen joystick: its base appears where the finger lands and the knob
// follows within `radius` pixels. Readings inside the dead zone are zero and longer
// pushes are scaled to length 1. Keyboards and the bot steer through SetAxes.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/InstanceState.h"

namespace eng {

class Joystick : public Component {
public:
  float deadZone = 0.05f;  // as a fraction of the full push
  float radius = 90.0f;    // screen pixels from base to the edge of the knob's travel

  static void Fields(FieldList<Joystick>& f);

  float Horizontal() const { return touch_.value.x; }
  float Vertical() const { return touch_.value.y; }
  Vec2 Direction() const { return touch_.value; }

  void PointerDown(Vec2 screen);
  void Drag(Vec2 screen);
  void PointerUp();
  // A direct reading (keys, bot); screen y grows downward, so up is +y here.
  void SetAxes(float horizontal, float vertical);

  bool IsHeld() const { return touch_.held; }
  Vec2 BasePosition() const { return touch_.base; }
  Vec2 KnobPosition() const { return touch_.knob; }

  // Everything the stick holds, to take and to put back exactly (recordings, replays).
  struct State {
    Vec2 value{0.0f}, base{0.0f}, knob{0.0f};
    bool held = false;
  };
  State GetState() const { return touch_; }
  void SetState(const State& s) { static_cast<State&>(touch_) = s; }

private:
  void Apply(Vec2 raw);

  // The finger on it now; a copy is not held.
  InstanceState<State> touch_;
};

}  // namespace eng
