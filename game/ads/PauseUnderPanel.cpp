/*
 * Polls the panel and swaps the scene's time scale when its visibility changes.
 */
#include "game/ads/PauseUnderPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

void PauseUnderPanel::OnFrame() {
  const bool shown = panel && panel->IsActiveInScene();
  // Without this return, the second paused frame would save 0 as the scale to resume.
  if (shown == pausing_) return;
  pausing_ = shown;
  eng::Time& time = GetScene().time;
  if (shown) {
    resumeScale_ = time.timeScale;
    time.timeScale = 0.0f;
  } else {
    time.timeScale = resumeScale_;
  }
}

}  // namespace game
