#include "app/frontend/NoticeLine.h"

#include "engine/scene/Scene.h"
#include "game/persistence/SaveManager.h"

#include <algorithm>

namespace app {
namespace {

// In reference pixels (see engine/ui/UiLayout.h): the height of a line of the notice, its
// margin from the screen's top and sides, and its widest panel.
constexpr float kLine = 34.0f;
constexpr float kMargin = 12.0f;
constexpr float kWidest = 1100.0f;
// The width of a letter in lines of kLine, on average (a line that comes out wider is drawn
// smaller until it fits).
constexpr float kLetterWidth = 0.30f;

float PanelWidth(eng::Vec2 size) {
  const float k = eng::HudScale(size);
  return std::min(size.x - 2.0f * kMargin * k, kWidest * k);
}

// `text` in lines of at most `letters` letters, cut between words where it can.
std::string Wrapped(const std::string& text, size_t letters) {
  std::string out, line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > letters) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return out + line;
}

}  // namespace

void NoticeLine::Follow(const eng::Scene& scene, double realSeconds) {
  if (const game::SaveManager* saves = scene.FindFirst<game::SaveManager>()) {
    const game::SaveNotice& notice = saves->Notice();
    if (notice.number != seen_) {
      seen_ = notice.number;
      Show(notice.text, notice.passing);
      return;
    }
  }
  shownFor_ += std::max(0.0, realSeconds);
  if (passing_ && shownFor_ >= kPassingSeconds) text_.clear();
}

void NoticeLine::Show(std::string text, bool passing) {
  text_ = std::move(text);
  passing_ = passing;
  shownFor_ = 0.0;
}

std::string NoticeLine::Lines(eng::Vec2 size) const {
  if (text_.empty()) return {};
  const float k = eng::HudScale(size);
  const float letter = kLetterWidth * kLine * k;
  const size_t letters = static_cast<size_t>(std::max(16.0f, (PanelWidth(size) - kLine * k) / letter));
  return Wrapped(text_, letters);
}

eng::UiFrame NoticeLine::Frame(eng::Vec2 size) const {
  const float k = eng::HudScale(size);
  const std::string lines = Lines(size);
  const float count = static_cast<float>(std::count(lines.begin(), lines.end(), '\n') + 1);
  eng::UiFrame frame;
  frame.size = {PanelWidth(size), (count + 0.8f) * kLine * k};
  frame.origin = {(size.x - frame.size.x) * 0.5f, kMargin * k};
  return frame;
}

bool NoticeLine::Click(eng::Vec2 point, eng::Vec2 size) {
  if (text_.empty() || !Frame(size).Contains(point)) return false;
  text_.clear();
  return true;
}

}  // namespace app
