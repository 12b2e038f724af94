#pragma once
// How a figure stands, from the state its animator plays: "Idle", "Walking", "Run",
// "IdleCarry", "RunCarry" and "SitEat" (other names stand idle). The customers steer
// their animation through parameters and leave the state at its default; such a figure
// walks while it moves: while its navigation agent moves faster than 0.1 units a second
// when it has one, else while its "Walking" parameter is set.
#include <optional>
#include <string_view>

namespace eng {
class Animator;
}

namespace render {

// Joint angles in degrees (swings: + is forward) and heights in figure units (1 = the
// figure's height).
struct FigurePose {
  float hipHeight = 0.475f;
  float bob = 0.0f;
  float lean = 0.0f;
  float thigh[2] = {0.0f, 0.0f};  // left, right
  float knee[2] = {0.0f, 0.0f};   // bend: the shin swings back
  float arm[2] = {0.0f, 0.0f};
  float armSpread = 6.0f;         // arms held away from the body, degrees
  bool carrying = false;
  bool seated = false;
};

// `moving`: whether the figure's navigation agent moves, if it has one.
std::string_view FigureState(const eng::Animator& animator, std::optional<bool> moving = std::nullopt);

// The pose at `seconds` of game time; `phase` (0..1) keeps figures out of step.
FigurePose PoseFor(std::string_view state, float seconds, float phase = 0.0f);

}  // namespace render
