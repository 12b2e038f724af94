// Any bytes as a level file, loaded by the real scene loader with every game component
// known to it. Whatever the input, the load either builds the scene (and its components'
// creation hooks run) or fails with an error that names the file; the scene is dropped
// either way.
#include "FuzzSupport.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneLoader.h"
#include "game/GameComponents.h"

#include <string_view>

namespace {

struct Setup {
  Setup() { game::RegisterGameComponents(); }
  fuzz::QuietLog log;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  eng::Scene scene;
  std::string error;
  if (!eng::SceneLoader::LoadText(scene, input, "level.json", error))
    fuzz::Require(error.rfind("level.json: ", 0) == 0 && error.size() > 12, "a failed load says why, naming the file");
  return 0;
}
