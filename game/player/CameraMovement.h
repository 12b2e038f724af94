#pragma once
// Slides the camera over the floor after the player, keeping the horizontal offset it
// has in the scene. Height and rotation stay as placed.
//
// With a frame set (`_frameMinX` < `_frameMaxX`, world X of the restaurant's walls) the
// camera, looking along +Z, keeps its view across inside that range at the player's depth
// in the picture: it stops short of a wall instead of showing what lies past it, and stays
// on the middle when the screen sees more than the whole range; but it never leaves the
// player near a side of the screen (a little of what lies past the wall comes in sight). With a frame from
// front to back (`_frameMinZ` < `_frameMaxZ`) it stops where the bottom edge of the screen
// reaches the front of the frame and where the top edge reaches its back, and stays on the
// frame's middle when the screen sees more floor from bottom to top than the frame holds.
// Without a frame it follows the player exactly.
//
// A purchase is shown: the view glides to what was bought, rests on it and glides back
// (`_showSeconds` in all; 0 shows nothing), and the thing pops unless it pulses by itself.
// The first touch or push of the stick brings the view back at once. Only the picture
// moves: the camera's object stays where following puts it, and the game's rays through
// the screen start from there, so a showcase changes nothing the game does.
#include "engine/core/MathUtil.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace game {

class CameraMovement : public eng::Behaviour {
public:
  eng::Ref<eng::GameObject> _player;
  // Each follow move lasts this many frame times: larger trails further behind.
  float _speed = 0.0f;
  float _frameMinX = 0.0f;
  float _frameMaxX = 0.0f;
  float _frameMinZ = 0.0f;
  float _frameMaxZ = 0.0f;
  float _showSeconds = 1.5f;

  static void Fields(eng::FieldList<CameraMovement>& f) {
    f.required("_player", &CameraMovement::_player)
        .add("_speed", &CameraMovement::_speed)
        .add("_frameMinX", &CameraMovement::_frameMinX)
        .add("_frameMaxX", &CameraMovement::_frameMaxX)
        .add("_frameMinZ", &CameraMovement::_frameMinZ)
        .add("_frameMaxZ", &CameraMovement::_frameMaxZ)
        .add("_showSeconds", &CameraMovement::_showSeconds);
  }

  void OnCreate() override;
  void OnFrame() override {
    Follow();
    Show();
  }

  // One follow step: a tween on X and one on Z toward the player plus the offset.
  void Follow();

  // Shows `bought`, just bought, on the scene's camera that follows the player (if any);
  // `pops`: it swells and settles in the picture (false for a thing that pulses itself).
  static void ShowPurchaseIn(eng::Scene& scene, eng::GameObject& bought, bool pops);
  void ShowPurchase(eng::GameObject& bought, bool pops);
  // The thing that pops in the picture now and the factor its size is drawn at; 1 when none.
  const eng::GameObject* Popping() const { return _popping ? _shown.Get() : nullptr; }
  float PopScale() const;

private:
  // Where the camera's X and Z go for the player at `at` (X with the camera at `cameraZ`).
  float FramedX(eng::Vec3 at, float cameraZ) const;
  float FramedZ(eng::Vec3 at) const;

  // One step of a showcase: where the picture is drawn from, off the camera's own place.
  void Show();

  eng::Ref<eng::GameObject> _camera;
  eng::Vec3 _offset{0.0f};
  eng::Ref<eng::GameObject> _shown;  // what a showcase shows
  bool _popping = false;
  float _showElapsed = 0.0f;
};

}  // namespace game
