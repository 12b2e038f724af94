// Any bytes as a recording file, read by the recording reader; the last 8 bytes are first
// made the checksum of the rest, which the fuzzer would never find by itself. After it,
// whatever the input:
//   - a refused file says what is wrong with it ("it is ...");
//   - a read file holds as many frames as it says, each one a device could have made (a
//     finite time step of 0 or more, at most Recording::kMostEvents events and
//     kMostTouches touches), only the last one a closing record;
//   - its frames, recorded again one by one, read back to the same frames.
#include "FuzzSupport.h"
#include "app/session/Recording.h"
#include "engine/core/Fnv1a.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(eng::Vec2 a, eng::Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }

bool Same(const app::RecordedFrame& a, const app::RecordedFrame& b) {
  if (a.events != b.events || a.steps != b.steps || !SameBits(a.dt, b.dt) || a.adResults != b.adResults ||
      a.stateHash != b.stateHash || a.quit != b.quit || a.stick.held != b.stick.held ||
      !SameBits(a.stick.value, b.stick.value) || !SameBits(a.stick.base, b.stick.base) ||
      !SameBits(a.stick.knob, b.stick.knob) || !SameBits(a.screenSize, b.screenSize) ||
      a.touches.size() != b.touches.size())
    return false;
  for (size_t i = 0; i < a.touches.size(); ++i)
    if (a.touches[i].id != b.touches[i].id || a.touches[i].phase != b.touches[i].phase ||
        !SameBits(a.touches[i].position, b.touches[i].position))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::QuietLog log;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() >= 8) {
    const uint64_t sum = eng::Fnv1a::Of(std::string_view(bytes).substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>(sum >> (8 * i));
  }

  app::Recording recording;
  std::string error;
  if (!app::Recording::Decode(bytes, recording, error)) {
    fuzz::Require(error.rfind("it is ", 0) == 0, "a refused file is told what is wrong with it");
    fuzz::Require(recording.FrameCount() == 0, "a refused file gives no frames back");
    return 0;
  }
  const std::vector<app::RecordedFrame> frames = recording.Frames();
  fuzz::Require(frames.size() == recording.FrameCount(), "a read file holds the frames it says");
  app::Recording again;
  again.header = recording.header;
  for (size_t i = 0; i < frames.size(); ++i) {
    const app::RecordedFrame& f = frames[i];
    fuzz::Require(f.steps || i + 1 == frames.size(), "only the last frame is a closing record");
    fuzz::Require(std::isfinite(f.dt) && f.dt >= 0.0f, "a frame's time step is a finite number of seconds");
    fuzz::Require(f.events.size() <= app::Recording::kMostEvents, "a frame holds no more events than a device makes");
    fuzz::Require(f.touches.size() <= app::Recording::kMostTouches, "a frame holds no more touches than a screen has");
    again.Append(f);
  }
  app::Recording back;
  fuzz::Require(app::Recording::Decode(again.Encode(), back, error), "the frames recorded again read back");
  const std::vector<app::RecordedFrame> backFrames = back.Frames();
  fuzz::Require(backFrames.size() == frames.size(), "as many frames read back as were recorded");
  for (size_t i = 0; i < frames.size(); ++i)
    fuzz::Require(Same(backFrames[i], frames[i]), "every frame reads back as it was recorded");
  return 0;
}
