#pragma once
// Shows the player that he stands on a station. From the frame his body is inside the
// volume on this object, each of its floor marks takes `litColor` (the tint of the mark's
// image or shape; it gets its own colour back the frame he leaves), and each of its signs
// rises on the screen until it is clear of his head, over `liftSeconds`, so that what it
// says (the price still to pay) is not hidden behind him. Only what the renderer reads
// changes, never the game's state.
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Renderer.h"

#include <vector>

namespace game {

class PadLight : public eng::Behaviour {
public:
  std::vector<eng::Ref<eng::GameObject>> marks;  // each one's image and shape light up
  std::vector<eng::Ref<eng::Canvas>> signs;       // standing signs raised over his head
  eng::Vec4 litColor{0.3f, 1.0f, 0.35f, 1.0f};
  float liftSeconds = 0.12f;

  static void Fields(eng::FieldList<PadLight>& f) {
    f.add("marks", &PadLight::marks)
        .add("signs", &PadLight::signs)
        .add("litColor", &PadLight::litColor)
        .add("liftSeconds", &PadLight::liftSeconds);
  }

  void OnStart() override;
  void OnFrame() override;

  // Whether the player's body is inside the volume, as of this frame's physics.
  bool IsLit() const { return lit_; }

private:
  struct Light {
    eng::Ref<eng::Image> image;
    eng::Ref<eng::Renderer> shape;
    eng::Vec4 imageColor{1.0f}, shapeColor{1.0f};  // their own colours
  };
  void Show(bool lit);

  std::vector<Light> lights_;
  eng::Ref<eng::Collider> volume_;
  eng::Ref<eng::Collider> body_;  // the player's
  bool lit_ = false;
};

}  // namespace game
