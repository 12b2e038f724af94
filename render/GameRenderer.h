#pragma once
// Draws one frame of a scene: the world from the main camera, the marks on the floor, the
// blob shadows and the player's feet ring, the standing world-space signs, then the
// screen-space canvases, the arrow at the screen's edge to a guide out of sight, the
// joystick while it is held, the test ad's overlay, the window's overlay (paused, the
// controls) and its notice. It only reads the scene.
#include "render/Font.h"
#include "render/GlApi.h"
#include "render/GlProgram.h"
#include "render/ScreenNotice.h"
#include "render/SpriteSheet.h"
#include "render/UiBatch.h"
#include "render/UiLayout.h"
#include "render/WorldRenderer.h"

#include <string>
#include <vector>

namespace eng {
class Button;
class Camera;
class GameObject;
class Scene;
}  // namespace eng

namespace render {

class UiPainter;

struct RenderSetup {
  GlProcLookup lookup = nullptr;
  GlDialect dialect = GlDialect::Desktop330;
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

// What the window layer adds to the picture.
struct HudState {
  const eng::Button* pressed = nullptr;  // drawn darker while a finger holds it
  // A notice for the player, over everything else: its lines on a dark panel in
  // `noticeFrame` (screen pixels). Nothing when empty.
  std::string notice;
  UiFrame noticeFrame;
  const ScreenNotice* overlay = nullptr;  // over the picture (the game paused, the controls)
};

class GameRenderer {
public:
  // False with `error` set when the GL driver lacks what the renderer needs. A missing
  // font is not fatal: it is logged and the texts are left out.
  bool Init(const RenderSetup& setup, std::string& error);
  ~GameRenderer();

  // Draws into the bound framebuffer, `size` pixels.
  void Draw(const eng::Scene& scene, Vec2 size, const HudState& hud = {});
  // The pixels of the read framebuffer, RGBA, top row first.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

  const GlApi& Gl() const { return gl_; }
  // What the last frame drew: 3D instances and interface vertices.
  size_t InstanceCount() const { return world_.InstanceCount(); }
  size_t InterfaceVertexCount() const { return interfaceVertices_; }

private:
  // The floor marks (`standing` false) or the standing signs, far ones first.
  void DrawWorldCanvases(const std::vector<LaidCanvas>& canvases, bool standing, UiPainter& painter);
  void DrawElement(const eng::GameObject& object, const UiFrame& frame, const HudState& hud, UiPainter& painter);
  void DrawScreen(const eng::Scene& scene, Vec2 size, const HudState& hud, UiPainter& painter);

  GlApi gl_;
  WorldRenderer world_;
  UiBatch batch_;
  Font font_;
  SpriteSheet sprites_;
  GLuint atlas_ = 0;
  std::vector<BlobShadow> shadows_;
  size_t interfaceVertices_ = 0;
};

}  // namespace render
