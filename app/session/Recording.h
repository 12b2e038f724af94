#pragma once
// A recorded session: what the game was given, frame by frame, and what it started from,
// so that the same frames can be played again bit for bit. The file format is in the
// README ("Recordings"). Frames are kept encoded (a few bytes each: most of a frame is
// "as before"), so a long session stays small in memory and on disk.
#include "engine/core/MathUtil.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Something that reached the scene between two steps, outside the per-frame input state.
struct RecordedEvent {
  enum class Kind : uint8_t {
    Click = 1,        // a tap on a button: `button` is its index among the scene's active buttons
    Pause = 2,        // the app went to the background
    Resume = 3,       // and came back
    AdClose = 4,      // the test ad's viewer buttons: Close (watched to the end), Skip, the ad, the banner
    AdSkip = 5,
    AdClick = 6,
    BannerClick = 7,
  };
  Kind kind = Kind::Click;
  uint32_t button = 0;

  bool operator==(const RecordedEvent&) const = default;
};

// One frame: the events since the previous step, the input state the step saw, its time
// step, the ad service's callbacks delivered just before it, and (every few seconds) the
// state hash after it. The last frame of a recording may be a tail that does not step:
// the events after the last step, the state hash as the recording ended and whether the
// game quit there.
struct RecordedFrame {
  std::vector<RecordedEvent> events;
  bool steps = true;
  float dt = 0.0f;
  eng::Joystick::State stick;
  eng::Vec2 screenSize{1280.0f, 720.0f};
  std::vector<eng::Touch> touches;
  std::vector<std::string> adResults;
  std::optional<uint64_t> stateHash;
  bool quit = false;  // tail only
};

struct RecordingHeader {
  std::string build;          // BuildInfo::Version() of the recording build
  uint64_t levelHash = 0;     // of the level file's bytes (GameSession::LevelHash)
  std::string levelName;      // the level file's path as the session gave it (for messages)
  uint64_t seed = 0;
  bool adsEndByThemselves = true;
  bool checked = false;       // the session ran with the check mode (a replay checks too)
  bool developer = false;     // the settings panel showed the developer controls
  std::optional<std::string> save;         // "savegame.json" as the session started (none: a new game)
  std::optional<std::string> preferences;  // "preferences.json" as the session started
  // The wall clock the session was given as it started (GameSession::StartedAt; none: no
  // clock), from which the game works out what was earned while it was closed and the
  // time its saves keep.
  std::optional<int64_t> startedAt;
};

class Recording {
public:
  static constexpr uint8_t kFormatVersion = 1;
  static constexpr char kMagic[9] = "BRREPLAY";
  // How often a recording keeps the state hash, in game seconds.
  static constexpr double kHashSeconds = 2.0;
  // The most a frame holds of what a device gives a game between two frames: taps, the
  // ad viewer's buttons, pause and resume; and fingers on the screen (ten, each of which
  // may have ended and begun again in one frame, the mouse, and room to spare). A file
  // with more is damaged.
  static constexpr size_t kMostEvents = 64;
  static constexpr size_t kMostTouches = 32;

  RecordingHeader header;

  // Adds a frame at the end (its encoding depends on the frame before it).
  void Append(const RecordedFrame& frame);
  uint64_t FrameCount() const { return frameCount_; }
  // Encoded size of the frames so far.
  size_t FrameBytes() const { return frames_.size(); }
  // Every frame, decoded.
  std::vector<RecordedFrame> Frames() const;

  // What a frame carries on to the next: a frame is stored as its difference from it. The
  // touch list is the one a frame that has none of its own gets (ended touches gone, the
  // others stationary).
  struct Carried {
    float dt = 0.0f;
    eng::Joystick::State stick;
    eng::Vec2 screenSize{1280.0f, 720.0f};
    std::vector<eng::Touch> touches;
    void From(const RecordedFrame& frame);
  };

  // Reads frames one by one, from the first.
  class Reader {
  public:
    explicit Reader(const Recording& recording) : recording_(&recording) {}
    // The next frame; false at the end.
    bool Next(RecordedFrame& frame);

  private:
    const Recording* recording_;
    size_t offset_ = 0;
    uint64_t index_ = 0;
    Carried previous_;
  };

  // Whether a recording with this header can be played here; false with `why` if not.
  using HeaderCheck = std::function<bool(const RecordingHeader& header, std::string& why)>;

  // The whole file, and back. Decode checks everything (the magic, the format version,
  // the lengths, the checksum, the header, then `playable` if given, then every frame)
  // before it gives anything back, in time proportional to the file's size; on failure
  // it returns false with `error` saying what is wrong.
  std::string Encode() const;
  static bool Decode(const std::string& bytes, Recording& out, std::string& error, const HeaderCheck& playable = {});
  bool WriteFile(const std::filesystem::path& path, std::string& error) const;
  static bool ReadFile(const std::filesystem::path& path, Recording& out, std::string& error,
                       const HeaderCheck& playable = {});

private:
  std::string frames_;
  uint64_t frameCount_ = 0;
  Carried last_;  // what the next Append encodes against
};

}  // namespace app
