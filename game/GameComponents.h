#pragma once

namespace game {

// Makes every component of the game (and of the engine) known to the scene file.
void RegisterGameComponents();

}  // namespace game
