/*
 * Turns a scene into a finished frame, and can read the pixels back. Init loads the GL functions
 * and packs font glyphs and sprites into one atlas texture, and has to succeed before Draw is
 * called. Draw works in two passes: solid world shapes and world-space quads under the camera's
 * matrix, then the screen interface under a pixel matrix. Both passes queue their quads through
 * UiPainter into the same batch, so depth and blend state count when the batch is flushed, and the
 * order of queuing decides what lies on top.
 */
#include "render/GameRenderer.h"

#include "render/AdOverlay.h"
#include "render/AtlasImage.h"
#include "render/EdgeArrow.h"
#include "render/UiPainter.h"

#include "engine/core/Log.h"
#include "engine/input/Camera.h"
#include "engine/input/Joystick.h"
#include "engine/scene/Scene.h"
#include "engine/ui/AdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr int kAtlasSize = 1024;
const Vec4 kNoCameraBackground{0.55f, 0.75f, 0.9f, 1.0f};
// The player's shadow and feet ring lie this far over the floor: over the pads and their
// marks, which would hide them lower down.
constexpr float kFeetLift = 0.09f;
// Half the sprite's side over its circle's radius, about 1.09: a ring of radius 0.5 needs a quad
// reaching 0.545 from its centre.
constexpr float kRingSpriteHalf = 48.0f / 44.0f;  // "feet_ring": about radius 44 in a 96-pixel square
const Vec4 kFeetRing{1.0f, 1.0f, 1.0f, 0.9f};

// The source factor is one because colours arrive already multiplied by their alpha. Half-opaque
// red (0.5, 0, 0, 0.5) over white gives (1, 0.5, 0.5).
void PremultipliedBlend(const GlApi& gl) {
  gl.Enable(GL_BLEND);
  gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

GameRenderer::~GameRenderer() {
  // The id stays 0 until Init has loaded the GL functions, so after an early failure nothing is
  // called through them. Otherwise the GL context must still be current here.
  if (atlas_) gl_.DeleteTextures(1, &atlas_);
}

bool GameRenderer::Init(const RenderSetup& setup, std::string& error) {
  if (!setup.lookup) {
    error = "no OpenGL function lookup";
    return false;
  }
  if (!gl_.Load(setup.lookup, error)) return false;

  AtlasImage atlas(kAtlasSize, kAtlasSize, 6);
  std::string fontError;
  // The font goes first because the sprite sheet is built with it. Its failure keeps a separate
  // message, leaving `error` for failures that end Init.
  if (!font_.Load(setup.fontPath, atlas, fontError))
    eng::Log::Warning("Texts are not drawn: {}", fontError);
  if (!sprites_.Build(atlas, font_, error)) return false;

  gl_.GenTextures(1, &atlas_);
  gl_.BindTexture(GL_TEXTURE_2D, atlas_);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.Width(), atlas.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas.Pixels().data());
  // Set before the mipmaps are made, this stops at level 3, where a texel already averages 8 x 8
  // atlas pixels; smaller levels would mix neighbouring sprites further.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 3);
  gl_.GenerateMipmap(GL_TEXTURE_2D);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  const GlDialect dialect = setup.dialect;
  if (!world_.Init(gl_, dialect, error)) return false;
  if (!batch_.Init(gl_, dialect, error)) return false;
  return true;
}

void GameRenderer::DrawElement(const eng::GameObject& object, const UiFrame& frame, const HudState& hud,
                               UiPainter& painter) {
  if (const eng::Image* image = object.GetComponent<eng::Image>()) {
    Vec4 tint(1.0f);
    if (const eng::Button* button = object.GetComponent<eng::Button>()) {
      // A disabled button looks disabled even while pressed. The tint reaches only the image; the
      // text is drawn after it, on top and untinted.
      if (!button->interactable) tint = {0.62f, 0.62f, 0.62f, 0.85f};
      else if (button == hud.pressed) tint = {0.8f, 0.8f, 0.8f, 1.0f};
    }
    painter.DrawImage(*image, frame, tint);
  }
  if (const eng::Text* text = object.GetComponent<eng::Text>()) painter.DrawText(*text, frame);
}

void GameRenderer::DrawWorldCanvases(const std::vector<LaidCanvas>& canvases, bool standing, UiPainter& painter) {
  for (const LaidCanvas& laid : canvases) {
    // Draw passes the same sorted list twice, once for each kind, so both keep the far-to-near
    // order.
    if (laid.plane.standing != standing) continue;
    const eng::GameObject& object = laid.canvas->Owner();
    const CanvasPlane& plane = laid.plane;
    painter.SetPlane(plane.origin, plane.axisX, plane.axisY);
    const UiFrame root = WorldCanvasFrame(object);
    DrawElement(object, root, {}, painter);
    VisitCanvas(object, root, [&](const eng::GameObject& o, const UiFrame& f) { DrawElement(o, f, {}, painter); });
  }
}

void GameRenderer::DrawScreen(const eng::Scene& scene, Vec2 size, const HudState& hud, UiPainter& painter) {
  // The world pass leaves its last plane set; this one makes painter coordinates plain screen
  // pixels.
  painter.SetPlane(Vec3(0.0f), Vec3(1, 0, 0), Vec3(0, 1, 0));
  const UiFrame screen = SafeScreenFrame(scene, size);
  for (const eng::Canvas* canvas : RootCanvases(scene, false)) {
    DrawElement(canvas->Owner(), screen, hud, painter);
    VisitCanvas(canvas->Owner(), screen,
                [&](const eng::GameObject& o, const UiFrame& f) { DrawElement(o, f, hud, painter); });
  }
  if (const std::optional<EdgeArrow> edge = EdgeArrow::For(scene, size)) edge->Draw(painter, scene.time.time);
  if (const eng::Joystick* stick = scene.FindFirst<eng::Joystick>(); stick && stick->IsHeld()) {
    // The joystick works in reference pixels (see UiLayout.h).
    const float k = HudScale(size);
    const float r = stick->radius * k;
    const Vec2 base = stick->BasePosition() * k, knob = stick->KnobPosition() * k;
    painter.DrawSprite("circle", base - Vec2(r * 1.25f), base + Vec2(r * 1.25f), {0.0f, 0.0f, 0.0f, 0.22f});
    painter.DrawSprite("ring", base - Vec2(r * 1.25f), base + Vec2(r * 1.25f), {1.0f, 1.0f, 1.0f, 0.7f});
    painter.DrawSprite("circle", knob - Vec2(r * 0.5f), knob + Vec2(r * 0.5f), {1.0f, 1.0f, 1.0f, 0.85f});
  }
  DrawAdOverlay(painter, eng::AdOverlay::For(scene, size));
  if (hud.overlay) hud.overlay->Draw(painter, size);
  if (!hud.notice.empty()) {
    const Vec2 lo = hud.noticeFrame.Min(), hi = hud.noticeFrame.Max();
    const float lines = static_cast<float>(std::count(hud.notice.begin(), hud.notice.end(), '\n') + 1);
    // The extra 0.8 is the margin, 0.4 of a line above and below. Three lines in a panel 190
    // pixels high give 190 / 3.8 = 50 a line, with margins of 20.
    const float line = (hi.y - lo.y) / (lines + 0.8f);
    painter.DrawSprite("panel", lo, hi, {0.1f, 0.1f, 0.14f, 0.92f});
    painter.DrawLabel(hud.notice, 0.62f * line, lo + Vec2(0.5f * line, 0.4f * line), hi - Vec2(0.5f * line, 0.4f * line),
                      {1.0f, 0.93f, 0.8f, 1.0f}, "left");
  }
}

void GameRenderer::Draw(const eng::Scene& scene, Vec2 size, const HudState& hud) {
  // At least one pixel each way, so the aspect ratio below never divides by zero.
  const int w = std::max(1, static_cast<int>(size.x)), h = std::max(1, static_cast<int>(size.y));
  gl_.Viewport(0, 0, w, h);
  const eng::Camera* camera = eng::Camera::Main(scene);
  const Vec4 bg = camera ? camera->background : kNoCameraBackground;
  gl_.ClearColor(bg.r, bg.g, bg.b, 1.0f);
  // Clearing depth obeys the depth mask, so writing must be on first.
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  interfaceVertices_ = 0;

  UiPainter painter(sprites_, font_, batch_);
  if (camera) {
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    shadows_.clear();
    world_.Draw(scene, *camera, aspect, shadows_);
    const Mat4 viewProj = camera->ViewProjection(aspect);

    // The marks on the floor, then the shadows over them, then the signs; far ones first, so
    // nearer ones blend over them.
    std::vector<LaidCanvas> canvases = LayOutWorldCanvases(scene, *camera, size);
    const Vec3 eyePos = camera->OwnerTransform().Position() + camera->shownShift;
    // A stable sort keeps canvases at equal distance in their laid-out order.
    std::stable_sort(canvases.begin(), canvases.end(), [&](const LaidCanvas& a, const LaidCanvas& b) {
      return glm::distance(a.canvas->OwnerTransform().Position(), eyePos) >
             glm::distance(b.canvas->OwnerTransform().Position(), eyePos);
    });
    DrawWorldCanvases(canvases, false, painter);
    for (const BlobShadow& s : shadows_) {
      const float lift = s.ring > 0.0f ? kFeetLift : 0.02f;
      // The plane starts at the shadow's corner and runs along world x and z. Radius 0.5 at x 3
      // covers x 2.5 to 3.5.
      painter.SetPlane(s.position + Vec3(-s.radius, lift, -s.radius), {1, 0, 0}, {0, 0, 1});
      painter.DrawSprite("shadow", Vec2(0.0f), Vec2(2.0f * s.radius), {0.0f, 0.0f, 0.0f, 0.38f});
      if (s.ring <= 0.0f) continue;
      // The ring sprite's circle lies a little inside its square.
      const float half = s.ring * kRingSpriteHalf;
      painter.SetPlane(s.position + Vec3(-half, lift, -half), {1, 0, 0}, {0, 0, 1});
      painter.DrawSprite("feet_ring", Vec2(0.0f), Vec2(2.0f * half), kFeetRing);
    }
    DrawWorldCanvases(canvases, true, painter);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    // Quads are hidden by nearer solid shapes but write no depth, or their transparent parts would
    // cut holes in quads drawn later.
    gl_.DepthMask(GL_FALSE);
    PremultipliedBlend(gl_);
    interfaceVertices_ += batch_.VertexCount();
    batch_.Flush(viewProj, atlas_);
    gl_.DepthMask(GL_TRUE);
  }

  DrawScreen(scene, size, hud, painter);
  gl_.Disable(GL_DEPTH_TEST);
  PremultipliedBlend(gl_);
  interfaceVertices_ += batch_.VertexCount();
  // Top and bottom are swapped so that y grows downward: pixel (0, 0) is the top left corner.
  batch_.Flush(glm::ortho(0.0f, size.x, size.y, 0.0f, -1.0f, 1.0f), atlas_);
  gl_.Disable(GL_BLEND);
}

std::vector<uint8_t> GameRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> bottomFirst(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
  std::vector<uint8_t> out(bottomFirst.size());
  const size_t row = static_cast<size_t>(width) * 4;
  // GL returns the bottom row first, so with height 3 output row 0 comes from row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(&bottomFirst[static_cast<size_t>(height - 1 - y) * row], row, &out[static_cast<size_t>(y) * row]);
  // Makes the copy opaque, whatever alpha the framebuffer held.
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

}  // namespace render
