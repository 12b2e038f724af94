#pragma once
// A sound emitter on an object: one clip that plays (or loops), plus one-shots.
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/InstanceState.h"

#include <string>

namespace eng {

class AudioSource : public Component {
public:
  std::string clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;
  float volume = 1.0f;

  static void Fields(FieldList<AudioSource>& f);

  void Play();
  // Plays `clipName` once over whatever plays (the source's own clip when empty).
  void PlayOnce(const std::string& clipName = {});
  void Stop();
  bool IsPlaying() const;
  // Times Play and PlayOnce were called: tests and the null device read these.
  int PlayCount() const { return state_.plays; }
  int OneShotCount() const { return state_.oneShots; }

private:
  void EngineEnable() override;
  void EngineDisable() override;

  // What plays now; a copy starts silent.
  struct State {
    bool playing = false;
    double startedAt = 0.0;
    int plays = 0;
    int oneShots = 0;
  };
  InstanceState<State> state_;
};

}  // namespace eng
