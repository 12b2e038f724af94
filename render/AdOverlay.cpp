/*
 * Paints the test ads from the back to the front, so the order of the calls decides what covers
 * what. The banner comes first and does not depend on a full-screen ad. A full-screen ad then lays
 * a dark veil, the card, its dial and its buttons on top. Offsets and font sizes are multiplied by
 * the scale of the frame they belong to, and closeReady switches the dial and buttons from running
 * to finished.
 */
#include "render/AdOverlay.h"

#include "render/UiPainter.h"

#include "engine/ads/TestAdService.h"
#include "engine/ui/AdOverlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace render {

void DrawAdOverlay(UiPainter& p, const eng::AdOverlay& o) {
  if (o.banner) {
    const Vec2 lo = o.bannerFrame.Min(), hi = o.bannerFrame.Max(), s = o.bannerFrame.scale;
    p.DrawSprite("", lo, hi, {0.97f, 0.97f, 0.95f, 1.0f});
    p.DrawSprite("ad", lo + Vec2(8.0f, 8.0f) * s, lo + Vec2(56.0f, 56.0f) * s, {1, 1, 1, 1});
    p.DrawLabel("Test banner", 26.0f * s.y, lo + Vec2(64.0f, 0.0f) * s, hi, {0.15f, 0.15f, 0.2f, 1.0f});
  }
  if (!o.fullScreen) return;
  const Vec2 s = o.screen.scale;
  p.DrawSprite("", o.screen.Min(), o.screen.Max(), {0.03f, 0.03f, 0.05f, 0.94f});
  const Vec2 lo = o.card.Min(), hi = o.card.Max();
  p.DrawSprite("panel", lo, hi, {0.18f, 0.2f, 0.27f, 1.0f});
  p.DrawLabel("Test ad", 46.0f * s.y, lo + Vec2(0.0f, 20.0f) * s, {hi.x, lo.y + 84.0f * s.y}, {1, 1, 1, 1});
  p.DrawLabel(o.adUnit, 22.0f * s.y, lo + Vec2(0.0f, 80.0f) * s, {hi.x, lo.y + 112.0f * s.y}, {0.7f, 0.74f, 0.82f, 1});
  // Centre of the dial: halfway across the card and 190 units below its top, so the disc of radius
  // 58 spans 132 to 248.
  const Vec2 mid((lo.x + hi.x) * 0.5f, lo.y + 190.0f * s.y);
  p.DrawSprite("circle", mid - Vec2(58.0f) * s, mid + Vec2(58.0f) * s, {0.3f, 0.34f, 0.44f, 1});
  if (!o.closeReady) {
    // Share of the ad already shown: with 2 of 5 seconds left it is 0.6. The lower bound keeps a
    // show time of zero from dividing by zero; without a service the ring is full.
    const float share = o.service ? 1.0f - o.secondsLeft / std::max(0.001f, o.service->Settings().showSeconds) : 1.0f;
    p.DrawSprite("circle", mid - Vec2(58.0f) * s, mid + Vec2(58.0f) * s, {0.98f, 0.6f, 0.15f, 1},
                 eng::FillMethod::Radial, share);
    // Covers the middle of the filled disc in the backing colour, which leaves a ring 10 units
    // wide.
    p.DrawSprite("circle", mid - Vec2(48.0f) * s, mid + Vec2(48.0f) * s, {0.3f, 0.34f, 0.44f, 1});
    // Rounded up, so 0.3 seconds left still reads 1.
    p.DrawLabel(fmt::format("{}", static_cast<int>(std::ceil(o.secondsLeft))), 52.0f * s.y, mid - Vec2(48.0f) * s,
                mid + Vec2(48.0f) * s, {1, 1, 1, 1});
  } else {
    p.DrawSprite("check", mid - Vec2(40.0f) * s, mid + Vec2(40.0f) * s, {0.4f, 0.9f, 0.45f, 1});
  }
  // The same words for every kind of full-o.screen ad: a rewarded one pays out when watched
  // to the end, an interstitial just ends.
  p.DrawLabel(o.closeReady ? "Watched to the end" : "Skip ends it now; Close when it has run", 24.0f * s.y,
              {lo.x, mid.y + 66.0f * s.y}, {hi.x, mid.y + 100.0f * s.y}, {0.85f, 0.88f, 0.95f, 1});
  p.DrawSprite("panel", o.close.Min(), o.close.Max(), o.closeReady ? Vec4(0.3f, 0.75f, 0.4f, 1) : Vec4(0.35f, 0.37f, 0.42f, 1));
  p.DrawLabel("Close", 30.0f * s.y, o.close.Min(), o.close.Max(), o.closeReady ? Vec4(1) : Vec4(0.65f, 0.67f, 0.72f, 1));
  if (o.closeReady) return;  // watched: nothing left to o.skip
  p.DrawSprite("panel", o.skip.Min(), o.skip.Max(), {0.3f, 0.32f, 0.38f, 1});
  p.DrawLabel("Skip", 28.0f * s.y, o.skip.Min(), o.skip.Max(), {1, 1, 1, 1});
}

}  // namespace render
