#include "engine/input/Joystick.h"

namespace eng {

void Joystick::Fields(FieldList<Joystick>& f) { f.add("deadZone", &Joystick::deadZone).add("radius", &Joystick::radius); }

void Joystick::Apply(Vec2 raw) {
  const float len = glm::length(raw);
  if (len <= deadZone) {
    value_ = Vec2(0.0f);
  } else {
    value_ = len > 1.0f ? raw / len : raw;
  }
}

void Joystick::PointerDown(Vec2 screen) {
  held_ = true;
  base_ = knob_ = screen;
  value_ = Vec2(0.0f);
}

void Joystick::Drag(Vec2 screen) {
  if (!held_) return;
  Vec2 offset = screen - base_;
  const float len = glm::length(offset);
  if (len > radius && len > 0.0f) offset *= radius / len;
  knob_ = base_ + offset;
  // Screen y grows downward; a push up reads as a positive vertical value.
  Apply(radius > 0.0f ? Vec2(offset.x, -offset.y) / radius : Vec2(0.0f));
}

void Joystick::PointerUp() {
  held_ = false;
  value_ = Vec2(0.0f);
  knob_ = base_;
}

void Joystick::SetAxes(float horizontal, float vertical) { Apply(Vec2(horizontal, vertical)); }

}  // namespace eng
