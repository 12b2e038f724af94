#include "render/FigurePose.h"

#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// One stride of walking or running: legs and arms swing in opposition.
void Stride(FigurePose& p, float cycle, float legSwing, float kneeBend, float armSwing, float bob) {
  const float s = std::sin(cycle);
  p.thigh[0] = legSwing * s;
  p.thigh[1] = -legSwing * s;
  // The knee bends while the leg swings forward.
  p.knee[0] = kneeBend * std::max(0.0f, std::cos(cycle));
  p.knee[1] = kneeBend * std::max(0.0f, -std::cos(cycle));
  p.arm[0] = -armSwing * s;
  p.arm[1] = armSwing * s;
  p.bob = bob * std::abs(std::cos(cycle));
}

}  // namespace

std::string_view FigureState(const eng::Animator& animator, std::optional<bool> moving) {
  const std::string& state = animator.State();
  if (state != animator.defaultState) return state;
  if (moving.value_or(animator.GetBool("Walking"))) return "Walking";
  return state;
}

FigurePose PoseFor(std::string_view state, float seconds, float phase) {
  FigurePose p;
  const float t = seconds + phase * 10.0f;
  const bool carry = state == "IdleCarry" || state == "RunCarry";
  if (state == "Run" || state == "RunCarry") {
    Stride(p, t * kTwoPi * 1.5f, 42.0f, 70.0f, carry ? 0.0f : 48.0f, 0.035f);
    p.lean = 10.0f;
  } else if (state == "Walking") {
    Stride(p, t * kTwoPi * 0.95f, 26.0f, 30.0f, 24.0f, 0.015f);
    p.lean = 3.0f;
  } else if (state == "SitEat") {
    p.seated = true;
    p.hipHeight = 0.265f;
    p.thigh[0] = p.thigh[1] = 90.0f;
    p.knee[0] = p.knee[1] = 90.0f;
    // The right hand goes to the mouth and back; the left rests on the table.
    const float bite = std::max(0.0f, std::sin(t * kTwoPi / 1.6f));
    p.arm[0] = 50.0f;
    p.arm[1] = 55.0f + 95.0f * bite;
    p.armSpread = 10.0f;
  } else {
    // Standing: a slow breath and a little sway of the arms.
    const float breath = std::sin(t * kTwoPi * 0.45f);
    p.bob = 0.004f * breath;
    p.arm[0] = 3.0f * breath;
    p.arm[1] = -3.0f * breath;
  }
  if (carry) {
    p.carrying = true;
    p.arm[0] = p.arm[1] = 75.0f;
    p.armSpread = 4.0f;
  }
  return p;
}

}  // namespace render
