/*
 * Turns finger travel or a direct axis reading into one stick value, with both ways passing
 * through Apply for the dead zone and the length limit.
 */
#include "engine/input/Joystick.h"

namespace eng {

void Joystick::Fields(FieldList<Joystick>& f) { f.add("deadZone", &Joystick::deadZone).add("radius", &Joystick::radius); }

void Joystick::Apply(Vec2 raw) {
  const float len = glm::length(raw);
  if (len <= deadZone) {
    touch_.value = Vec2(0.0f);
  } else {
    // Only the length is cut, not the direction: (3, 4) has length 5 and becomes (0.6, 0.8).
    touch_.value = len > 1.0f ? raw / len : raw;
  }
}

void Joystick::PointerDown(Vec2 screen) {
  touch_.held = true;
  touch_.base = touch_.knob = screen;
  touch_.value = Vec2(0.0f);
}

void Joystick::Drag(Vec2 screen) {
  if (!touch_.held) return;
  Vec2 offset = screen - touch_.base;
  const float len = glm::length(offset);
  // With radius 90, an offset of (0, 120) shrinks to (0, 90).
  if (len > radius && len > 0.0f) offset *= radius / len;
  touch_.knob = touch_.base + offset;
  // Screen y grows downward; a push up reads as a positive vertical value.
  Apply(radius > 0.0f ? Vec2(offset.x, -offset.y) / radius : Vec2(0.0f));
}

void Joystick::PointerUp() {
  touch_.held = false;
  touch_.value = Vec2(0.0f);
  touch_.knob = touch_.base;
}

void Joystick::SetAxes(float horizontal, float vertical) { Apply(Vec2(horizontal, vertical)); }

}  // namespace eng
