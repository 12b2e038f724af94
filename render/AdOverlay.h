#pragma once
// Draws what the test ad service puts on the screen (eng::AdOverlay): the full-screen test
// ad and the banner strip.
namespace eng {
struct AdOverlay;
}  // namespace eng

namespace render {

class UiPainter;

void DrawAdOverlay(UiPainter& painter, const eng::AdOverlay& overlay);

}  // namespace render
