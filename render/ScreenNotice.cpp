/*
 * Lays out and paints a modal card centred over a dimmed picture. CardSize works in reference
 * pixels, and Draw multiplies them by the same HudScale, so the card and its text grow together.
 */
#include "render/ScreenNotice.h"

#include "render/UiLayout.h"
#include "render/UiPainter.h"

#include <algorithm>

namespace render {
namespace {

// In reference pixels (see UiLayout.h).
constexpr float kWidth = 640.0f, kMargin = 24.0f, kTitle = 88.0f, kRow = 46.0f, kHint = 56.0f, kPad = 28.0f;

// The card's size in reference pixels: as tall as what it says, within the screen.
Vec2 CardSize(const ScreenNotice& notice, Vec2 size) {
  const Vec2 screen = size / HudScale(size);
  // Three rows and a hint give 28 + 88 + 138 + 56 + 28 = 338 reference pixels; without the hint,
  // 282.
  const float height = kPad + kTitle + kRow * static_cast<float>(notice.rows.size()) + (notice.hint.empty() ? 0.0f : kHint) + kPad;
  return {std::min(kWidth, screen.x - 2.0f * kMargin), std::min(height, screen.y - 2.0f * kMargin)};
}

}  // namespace

void ScreenNotice::Draw(UiPainter& p, Vec2 size) const {
  if (!Shown()) return;
  const float k = HudScale(size);
  p.DrawSprite("", Vec2(0.0f), size, {0.02f, 0.03f, 0.05f, 0.55f});
  const Vec2 half = 0.5f * CardSize(*this, size) * k;
  const Vec2 lo = 0.5f * size - half, hi = 0.5f * size + half;
  p.DrawSprite("panel", lo, hi, {0.1f, 0.12f, 0.16f, 0.94f});
  float y = lo.y + kPad * k;
  p.DrawLabel(title, 56.0f * k, {lo.x, y}, {hi.x, y + kTitle * k}, {1, 1, 1, 1});
  y += kTitle * k;
  // On a 640-wide card the split falls at 268.8, so the right-aligned keys end at 256.8 and their
  // meanings start at 280.8.
  const float split = lo.x + 0.42f * (hi.x - lo.x);
  for (const auto& [key, what] : rows) {
    p.DrawLabel(key, 28.0f * k, {lo.x + kPad * k, y}, {split - 12.0f * k, y + kRow * k}, {0.98f, 0.8f, 0.35f, 1}, "right");
    p.DrawLabel(what, 28.0f * k, {split + 12.0f * k, y}, {hi.x - kPad * k, y + kRow * k}, {0.92f, 0.93f, 0.95f, 1}, "left");
    y += kRow * k;
  }
  if (!hint.empty()) p.DrawLabel(hint, 24.0f * k, {lo.x, y + 8.0f * k}, {hi.x, y + kHint * k}, {0.66f, 0.69f, 0.76f, 1});
}

}  // namespace render
