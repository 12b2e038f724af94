/*
 * Turns pointer events into ad actions, button clicks, steering and scene touches. Down gives each
 * pointer one target, asking the ads first, then buttons, then panels and tap figures, and the
 * joystick last. Move can turn a press on a button into steering, and Up carries the target out,
 * for buttons and ads only if the release lands on the same one. The list of held pointers ties
 * these calls together, and at most one of them holds the joystick.
 */
#include "app/frontend/PointerRouter.h"

#include "app/session/SessionRecorder.h"

#include "engine/ads/TestAdService.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "game/effects/RotatingObject.h"

#include <algorithm>

namespace app {

// The result points into pointers_, so it is good only until an entry is added or erased.
PointerRouter::Pointer* PointerRouter::Find(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool PointerRouter::IsHeld(int id) const {
  return std::any_of(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
}

// With several buttons held, the one pressed first is reported.
const eng::Button* PointerRouter::Pressed() const {
  for (const Pointer& p : pointers_)
    if (p.target == Target::Button && p.button) return p.button.Get();
  return nullptr;
}

bool PointerRouter::OnTapFigure(eng::Scene& scene, eng::Vec2 point, eng::Vec2 screenSize) {
  const eng::GameObject* touched = game::RotatingObject::ObjectUnder(scene, point, screenSize);
  return touched && touched->GetComponent<game::RotatingObject>() != nullptr;
}

// Tells whether an image other than the button's own lies under the point. The button's own images
// are left out because a press on it would nearly always hit them; without that no drag from a
// button could steer.
bool PointerRouter::OnPanel(const eng::Scene& scene, const eng::Button& button, eng::Vec2 point, eng::Vec2 screenSize) {
  const eng::GameObject& own = button.Owner();
  const auto isOwn = [&own](const eng::GameObject& o) {
    // The walk starts at the object itself, so the button counts as its own, as does everything
    // below it.
    for (const eng::GameObject* up = &o; up; up = up->transform.Parent())
      if (up == &own) return true;
    return false;
  };
  bool hit = false;
  for (const eng::Canvas* canvas : eng::RootCanvases(scene, false))
    eng::VisitCanvas(canvas->Owner(), eng::SafeScreenFrame(scene, screenSize),
                        [&](const eng::GameObject& o, const eng::UiFrame& frame) {
                          if (!hit && o.GetComponent<eng::Image>() && frame.Contains(point) && !isOwn(o)) hit = true;
                        });
  return hit;
}

// Target::Joystick here means that the ads have no claim on the point, not that the stick was hit.
// While a full-screen ad shows it is not returned, so nothing under the ad can be pressed.
PointerRouter::Target PointerRouter::AdTarget(const eng::Scene& scene, eng::Vec2 point, eng::Vec2 screenSize) const {
  const eng::AdOverlay overlay = eng::AdOverlay::For(scene, screenSize);
  if (overlay.fullScreen) {
    if (!overlay.closeReady && overlay.skip.Contains(point)) return Target::AdSkip;
    // Before the ad may be closed, a press on the close area yields None instead of falling
    // through to the card and counting as an ad click.
    if (overlay.close.Contains(point)) return overlay.closeReady ? Target::AdClose : Target::None;
    if (overlay.card.Contains(point)) return Target::AdClick;
    return Target::None;  // the ad covers the game
  }
  if (overlay.banner && overlay.bannerFrame.Contains(point)) return Target::Banner;
  return Target::Joystick;  // not the overlay's
}

void PointerRouter::Down(eng::Scene& scene, int id, eng::Vec2 point, eng::Vec2 screenSize) {
  // A second press with an id still held first ends the old one, so an id has one entry at a time.
  if (Find(id)) Up(scene, id, point, screenSize);
  Pointer p;
  p.id = id;
  p.downAt = point;
  const eng::AdOverlay overlay = eng::AdOverlay::For(scene, screenSize);
  const Target ad = AdTarget(scene, point, screenSize);
  // Ad presses are kept from the scene's touches as well, so the game does not react to them.
  if (overlay.fullScreen || ad != Target::Joystick) {
    p.target = ad;
    p.touchesScene = false;
  } else if (eng::Button* button = eng::ButtonAt(scene, screenSize, point)) {
    // The button is only remembered here; the click waits for Up, and a drag can still cancel it.
    p.target = Target::Button;
    p.button = eng::Ref<eng::Button>(button);
  } else if (eng::InterfaceAt(scene, screenSize, point) || OnTapFigure(scene, point, screenSize)) {
    // A panel of the interface (the open settings, the wallet) is no place to steer from,
    // and the figure answers the tap itself, through the scene's touches.
  } else if (eng::Joystick* stick = scene.FindFirst<eng::Joystick>();
             stick && std::none_of(pointers_.begin(), pointers_.end(),
                                   [](const Pointer& q) { return q.target == Target::Joystick; })) {
    // The stick works in reference pixels: at a HUD scale of 2, a press at (300, 900) reaches it
    // as (150, 450).
    p.target = Target::Joystick;
    stick->PointerDown(point / eng::HudScale(screenSize));
  }
  if (p.touchesScene) scene.GetInput().Press(id, point);
  pointers_.push_back(p);
}

void PointerRouter::Move(eng::Scene& scene, int id, eng::Vec2 point, eng::Vec2 screenSize) {
  Pointer* p = Find(id);
  if (!p) return;
  if (p->touchesScene) scene.GetInput().Move(id, point);
  // The distance is measured from where the press began. Once it passes the slop the button is
  // dropped for good, so coming back to it does not click.
  if (p->target == Target::Button && glm::length(point - p->downAt) > kDragSlop * eng::HudScale(screenSize)) {
    // A drag, not a tap: a thumb that came down on a button over the floor steers from
    // there, as it would have a finger's width beside it.
    eng::Joystick* stick = scene.FindFirst<eng::Joystick>();
    const bool steers = stick && p->button && !OnPanel(scene, *p->button, p->downAt, screenSize) &&
                        std::none_of(pointers_.begin(), pointers_.end(),
                                     [](const Pointer& q) { return q.target == Target::Joystick; });
    p->target = steers ? Target::Joystick : Target::None;
    p->button = {};
    // The stick goes down at the starting point, and the drag below moves it on in the same call,
    // so the way already covered counts as steering.
    if (steers) stick->PointerDown(p->downAt / eng::HudScale(screenSize));
  }
  if (p->target == Target::Joystick)
    if (eng::Joystick* stick = scene.FindFirst<eng::Joystick>()) stick->Drag(point / eng::HudScale(screenSize));
}

void PointerRouter::Up(eng::Scene& scene, int id, eng::Vec2 point, eng::Vec2 screenSize) {
  Pointer* found = Find(id);
  if (!found) return;
  // Copied because the erase below invalidates the pointer. The entry is gone before any click
  // runs, so code called by the click no longer sees this pointer as held.
  const Pointer p = *found;
  pointers_.erase(pointers_.begin() + (found - pointers_.data()));
  if (p.touchesScene) scene.GetInput().Release(id);
  // Null when the scene's ads are of another kind; ad presses then do nothing.
  auto* ads = dynamic_cast<eng::TestAdService*>(scene.Ads());
  switch (p.target) {
    case Target::Joystick:
      if (eng::Joystick* stick = scene.FindFirst<eng::Joystick>()) stick->PointerUp();
      break;
    case Target::Button:
      // The button is looked up again at the release, so sliding off it, or another one now
      // covering it, means no click.
      if (p.button && eng::ButtonAt(scene, screenSize, point) == p.button.Get()) {
        if (recorder_) recorder_->ButtonClicked(*p.button);
        p.button->Click();
      }
      break;
    case Target::AdSkip:
    case Target::AdClose:
    case Target::AdClick:
    case Target::Banner:
      // The overlay may have changed during the press: a finger held on Skip until the ad can be
      // closed does nothing when it lifts.
      if (ads && AdTarget(scene, point, screenSize) == p.target) {
        const RecordedEvent::Kind action = p.target == Target::AdSkip    ? RecordedEvent::Kind::AdSkip
                                           : p.target == Target::AdClose ? RecordedEvent::Kind::AdClose
                                           : p.target == Target::AdClick ? RecordedEvent::Kind::AdClick
                                                                         : RecordedEvent::Kind::BannerClick;
        if (recorder_) recorder_->AdViewer(action);
        if (p.target == Target::AdSkip) ads->Skip();
        else if (p.target == Target::AdClose) ads->Close();
        else if (p.target == Target::AdClick) ads->ClickAd();
        else ads->ClickBanner();
      }
      break;
    case Target::None:
      break;
  }
}

// Touches end and the stick is let go, but no button or ad action runs. A later Move or Up for
// these ids finds no entry and is ignored.
void PointerRouter::Cancel(eng::Scene& scene) {
  for (const Pointer& p : pointers_) {
    if (p.touchesScene) scene.GetInput().Release(p.id);
    if (p.target == Target::Joystick)
      if (eng::Joystick* stick = scene.FindFirst<eng::Joystick>()) stick->PointerUp();
  }
  pointers_.clear();
}

}  // namespace app
