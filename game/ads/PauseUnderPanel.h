#pragma once
// Game time stands still while a panel is open over the game (the settings), as a phone
// game pauses under its menu, and runs on at the pace it had once the panel is closed.
// The panel opens and closes by taps, which recordings keep, so a replay pauses alike.
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Ref.h"

namespace game {

class PauseUnderPanel : public eng::Behaviour {
public:
  eng::Ref<eng::GameObject> panel;

  static void Fields(eng::FieldList<PauseUnderPanel>& f) { f.required("panel", &PauseUnderPanel::panel); }

  void OnFrame() override;

  bool Pausing() const { return pausing_; }

private:
  bool pausing_ = false;
  float resumeScale_ = 1.0f;
};

}  // namespace game
