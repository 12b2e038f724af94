#include "app/session/StateHash.h"

#include "app/core/AllComponents.h"
#include "engine/core/Fnv1a.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "game/persistence/SaveManager.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace app {
namespace {

// FNV-1a over 32-bit words, dealt round four lanes that do not wait for each other, then
// folded: cheap, and any changed bit changes the result.
class Mixer {
public:
  void Add(uint32_t word) {
    uint64_t& lane = lanes_[next_++ & 3];
    lane = eng::Fnv1a::Mix(lane, word);
  }
  void Add(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Add(bits);
  }
  uint64_t Value() const {
    uint64_t h = kBasis;
    for (uint64_t lane : lanes_) h = eng::Fnv1a::Mix(h, lane);
    return h;
  }

private:
  static constexpr uint64_t kBasis = eng::Fnv1a::kBasis;  // each lane starts one apart from it
  uint64_t lanes_[4] = {kBasis, kBasis + 1, kBasis + 2, kBasis + 3};
  uint32_t next_ = 0;
};

}  // namespace

uint64_t StateHash::Of(const eng::Scene& scene) {
  Mixer mix;
  ForEachObject(scene, [&mix](const eng::GameObject& object) {
    const eng::Transform& t = object.transform;
    const eng::Vec3 p = t.LocalPosition(), s = t.LocalScale();
    const eng::Quat q = t.LocalRotation();
    mix.Add(uint32_t{object.IsActive()});
    for (float v : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z}) mix.Add(v);
    mix.Add(static_cast<uint32_t>(t.ChildCount()));  // the shape of the tree counts too
  });
  for (uint64_t word : eng::Random::State()) {
    mix.Add(static_cast<uint32_t>(word));
    mix.Add(static_cast<uint32_t>(word >> 32));
  }
  // Whatever the game saves, as the save code writes it: no second list to keep up.
  const game::SaveManager* saves = scene.FindFirst<game::SaveManager>();
  const std::optional<std::string> saved = saves ? saves->Document() : std::nullopt;
  mix.Add(uint32_t{saved.has_value()});
  if (saved) {
    mix.Add(static_cast<uint32_t>(saved->size()));
    for (size_t i = 0; i < saved->size(); i += 4) {
      uint32_t word = 0;
      std::memcpy(&word, saved->data() + i, std::min<size_t>(4, saved->size() - i));
      mix.Add(word);
    }
  }
  return mix.Value();
}

}  // namespace app
