#pragma once
// Where a finger (or the mouse) goes. A press lands, in this order, on the test ad's
// overlay while it is on screen, on a button of the screen-space interface, on another
// part of the interface or a figure in the world that reacts to taps (neither shows the
// joystick; the figure sees the touch), or else on the floating joystick (one finger
// steers at a time). A button is clicked when the
// finger lifts over the same button, unless it has moved more than kDragSlop reference
// pixels on the way: a drag that starts on a button presses nothing, and steers the
// joystick from where it came down (as a thumb does that lands on the x2 offer) unless
// the button lies on a panel or another finger steers. Every touch outside the ad overlay also reaches the
// scene's touch list, so game code sees taps. Positions are screen pixels, origin top left;
// the joystick gets them in the interface's reference pixels (engine/ui/UiLayout.h), so its
// radius means the same reach on every screen.
#include "engine/core/MathUtil.h"
#include "engine/scene/Ref.h"

#include <vector>

namespace eng {
class Button;
class Scene;
}  // namespace eng

namespace app {

class SessionRecorder;

class PointerRouter {
public:
  // How far (in the interface's reference pixels) a finger may move and still tap.
  static constexpr float kDragSlop = 16.0f;

  void Down(eng::Scene& scene, int id, eng::Vec2 point, eng::Vec2 screenSize);
  void Move(eng::Scene& scene, int id, eng::Vec2 point, eng::Vec2 screenSize);
  void Up(eng::Scene& scene, int id, eng::Vec2 point, eng::Vec2 screenSize);
  // Lets every pointer go without clicking anything (the window lost focus).
  void Cancel(eng::Scene& scene);

  // The button under a held finger, for drawing it pressed; null if none.
  const eng::Button* Pressed() const;
  bool IsHeld(int id) const;

  // Tells `recorder` of every button tap and ad viewer button before the scene gets it.
  void RecordInto(SessionRecorder* recorder) { recorder_ = recorder; }

private:
  enum class Target { None, Joystick, Button, AdSkip, AdClose, AdClick, Banner };
  struct Pointer {
    int id = 0;
    Target target = Target::None;
    eng::Ref<eng::Button> button;
    eng::Vec2 downAt{0.0f};
    bool touchesScene = true;
  };
  Pointer* Find(int id);
  Target AdTarget(const eng::Scene& scene, eng::Vec2 point, eng::Vec2 screenSize) const;
  // Whether a drawn element other than `button` and what it holds lies under the point.
  static bool OnPanel(const eng::Scene& scene, const eng::Button& button, eng::Vec2 point, eng::Vec2 screenSize);
  // Whether the camera's ray through the point first hits an object that animates on a tap.
  static bool OnTapFigure(eng::Scene& scene, eng::Vec2 point, eng::Vec2 screenSize);

  std::vector<Pointer> pointers_;
  SessionRecorder* recorder_ = nullptr;
};

}  // namespace app
