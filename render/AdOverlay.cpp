/*
 * Turns the state of the test ad service into a snapshot of frames and flags, then paints it. For
 * reads the service and places the frames; Draw works from that snapshot, going back to the
 * service just for the ad's full length. A snapshot does not advance by itself, so a running
 * countdown needs a new one from For. The banner and the full-screen ad are independent and can
 * both be present.
 */
#include "render/AdOverlay.h"

#include "render/UiPainter.h"

#include "engine/ads/TestAdService.h"
#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Anchors are fractions of the screen, with y growing downward: {1, 0} is the top right. A value
// outside the enum falls back to the bottom centre.
Vec2 BannerAnchor(eng::BannerPosition p) {
  switch (p) {
    case eng::BannerPosition::TopLeft: return {0.0f, 0.0f};
    case eng::BannerPosition::TopCenter: return {0.5f, 0.0f};
    case eng::BannerPosition::TopRight: return {1.0f, 0.0f};
    case eng::BannerPosition::BottomLeft: return {0.0f, 1.0f};
    case eng::BannerPosition::BottomCenter: return {0.5f, 1.0f};
    case eng::BannerPosition::BottomRight: return {1.0f, 1.0f};
    case eng::BannerPosition::Center: return {0.5f, 0.5f};
  }
  return {0.5f, 1.0f};
}

}  // namespace

AdOverlay AdOverlay::For(const eng::Scene& scene, Vec2 screenSize) {
  AdOverlay o;
  // The cast gives null for a different ad service as well as for none; the result then keeps both
  // display flags false and Draw paints nothing.
  o.service = dynamic_cast<const eng::TestAdService*>(scene.Ads());
  if (!o.service) return o;
  o.screen = SafeScreenFrame(scene, screenSize);
  const Vec2 room = o.screen.size;
  if (o.service->IsShowing()) {
    o.fullScreen = true;
    o.adUnit = o.service->ShowingAdUnit();
    // Clamped at zero because the ad can stay up past its length. At exactly zero closeReady turns
    // true.
    o.secondsLeft = std::max(0.0f, o.service->Settings().showSeconds - o.service->ShowingSeconds());
    o.closeReady = o.secondsLeft <= 0.0f;
    // Sizes are in layout units, before the frame's scale. The card keeps a margin on small
    // screens: a room 600 wide gives a card 560 wide, one of 1080 gives the full 640.
    const Vec2 cardSize(std::min(room.x - 40.0f, 640.0f), std::min(room.y - 120.0f, 440.0f));
    o.card = PlaceFrame(o.screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 10.0f}, cardSize);
    // Skip hangs on the screen's corner and is placed even once closeReady is set, so the frame
    // alone does not tell whether the button is shown. Close hangs on the card and moves with it.
    o.skip = PlaceFrame(o.screen, {1.0f, 0.0f}, {1.0f, 0.0f}, {-20.0f, 20.0f}, {150.0f, 60.0f});
    o.close = PlaceFrame(o.card, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -24.0f}, {240.0f, 70.0f});
  }
  if (o.service->IsBannerVisible()) {
    o.banner = true;
    const Vec2 anchor = BannerAnchor(o.service->GetBannerPosition());
    // The same point serves as anchor and pivot, so the strip sits flush with its edge or corner.
    // It narrows to the room when that is under 468.
    o.bannerFrame = PlaceFrame(o.screen, anchor, anchor, {0.0f, 0.0f}, {std::min(room.x, 468.0f), 64.0f});
  }
  return o;
}

void AdOverlay::Draw(UiPainter& p) const {
  // The banner goes first so that the full-screen backdrop covers it.
  if (banner) {
    const Vec2 lo = bannerFrame.Min(), hi = bannerFrame.Max(), s = bannerFrame.scale;
    p.DrawSprite("", lo, hi, {0.97f, 0.97f, 0.95f, 1.0f});
    p.DrawSprite("ad", lo + Vec2(8.0f, 8.0f) * s, lo + Vec2(56.0f, 56.0f) * s, {1, 1, 1, 1});
    p.DrawLabel("Test banner", 26.0f * s.y, lo + Vec2(64.0f, 0.0f) * s, hi, {0.15f, 0.15f, 0.2f, 1.0f});
  }
  if (!fullScreen) return;
  // Offsets below are layout units; multiplying by the scale brings them to the pixels of Min and
  // Max.
  const Vec2 s = screen.scale;
  p.DrawSprite("", screen.Min(), screen.Max(), {0.03f, 0.03f, 0.05f, 0.94f});
  const Vec2 lo = card.Min(), hi = card.Max();
  p.DrawSprite("panel", lo, hi, {0.18f, 0.2f, 0.27f, 1.0f});
  p.DrawLabel("Test ad", 46.0f * s.y, lo + Vec2(0.0f, 20.0f) * s, {hi.x, lo.y + 84.0f * s.y}, {1, 1, 1, 1});
  p.DrawLabel(adUnit, 22.0f * s.y, lo + Vec2(0.0f, 80.0f) * s, {hi.x, lo.y + 112.0f * s.y}, {0.7f, 0.74f, 0.82f, 1});
  const Vec2 mid((lo.x + hi.x) * 0.5f, lo.y + 190.0f * s.y);
  p.DrawSprite("circle", mid - Vec2(58.0f) * s, mid + Vec2(58.0f) * s, {0.3f, 0.34f, 0.44f, 1});
  if (!closeReady) {
    // Share of the ad already run: with 5 seconds in total and 2 left, 1 - 2/5 = 0.6 of the circle
    // is filled.
    const float share = service ? 1.0f - secondsLeft / std::max(0.001f, service->Settings().showSeconds) : 1.0f;
    p.DrawSprite("circle", mid - Vec2(58.0f) * s, mid + Vec2(58.0f) * s, {0.98f, 0.6f, 0.15f, 1},
                 eng::FillMethod::Radial, share);
    // A smaller disc over the filled one leaves a ring 10 units wide, with room for the number.
    p.DrawSprite("circle", mid - Vec2(48.0f) * s, mid + Vec2(48.0f) * s, {0.3f, 0.34f, 0.44f, 1});
    // Rounded up, so 2.1 seconds shows 3 and the count never reads 0 while the ad still runs.
    p.DrawLabel(fmt::format("{}", static_cast<int>(std::ceil(secondsLeft))), 52.0f * s.y, mid - Vec2(48.0f) * s,
                mid + Vec2(48.0f) * s, {1, 1, 1, 1});
  } else {
    p.DrawSprite("check", mid - Vec2(40.0f) * s, mid + Vec2(40.0f) * s, {0.4f, 0.9f, 0.45f, 1});
  }
  // The same words for every kind of full-screen ad: a rewarded one pays out when watched
  // to the end, an interstitial just ends.
  p.DrawLabel(closeReady ? "Watched to the end" : "Skip ends it now; Close when it has run", 24.0f * s.y,
              {lo.x, mid.y + 66.0f * s.y}, {hi.x, mid.y + 100.0f * s.y}, {0.85f, 0.88f, 0.95f, 1});
  p.DrawSprite("panel", close.Min(), close.Max(), closeReady ? Vec4(0.3f, 0.75f, 0.4f, 1) : Vec4(0.35f, 0.37f, 0.42f, 1));
  p.DrawLabel("Close", 30.0f * s.y, close.Min(), close.Max(), closeReady ? Vec4(1) : Vec4(0.65f, 0.67f, 0.72f, 1));
  if (closeReady) return;  // watched: nothing left to skip
  p.DrawSprite("panel", skip.Min(), skip.Max(), {0.3f, 0.32f, 0.38f, 1});
  p.DrawLabel("Skip", 28.0f * s.y, skip.Min(), skip.Max(), {1, 1, 1, 1});
}

}  // namespace render
