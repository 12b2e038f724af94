#pragma once
// Keeps game time to real time times `speed`: the next frame, of `dt` game seconds, is due
// once the real time passed, times `speed`, covers it and every frame played before it
// (`speed` 0: every frame is due at once, as fast as the machine goes). Real time is handed
// in from whatever clock the front end has: the window's frame times for a replay in the
// window, the steady clock for the headless runner, which waits for each frame.
// Falling behind (a slow frame) is made up with frames played back to back.
namespace app {

class GamePace {
public:
  explicit GamePace(double speed) : speed_(speed) {}

  // Speed 0: every frame is due at once, whatever the clock says.
  bool AsFastAsItGoes() const { return speed_ <= 0.0; }

  // `realSeconds` more have passed. A clock that went back (or gives no number) has let no
  // time pass: the game never waits for it to catch up.
  void Pass(double realSeconds) {
    if (realSeconds > 0.0) owed_ += realSeconds * speed_;
  }
  // Whether a frame of `dt` game seconds is due; if so it counts as played.
  bool Take(float dt);
  // Real seconds until a frame of `dt` game seconds is due (0: it is due).
  double Until(float dt) const;

private:
  double speed_;
  double owed_ = 0.0;  // game seconds due by the clock and not yet played
};

}  // namespace app
