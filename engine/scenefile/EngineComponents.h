#pragma once

namespace eng {

// Makes the engine's own components known to the scene file (idempotent).
void RegisterEngineComponents();

}  // namespace eng
