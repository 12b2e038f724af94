#include "app/session/Recording.h"

#include "engine/storage/AtomicFile.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace app {
namespace {

// What a frame stores; everything left out is as in the frame before.
enum FrameFlags : uint8_t {
  kEvents = 0x01,
  kDt = 0x02,
  kStickValue = 0x04,
  kStickPlace = 0x08,   // base and knob
  kStickHeld = 0x10,    // the held flag flips
  kTouches = 0x20,      // the touch list is not just the last one carried on
  kStateHash = 0x40,
  kMore = 0x80,         // a second flag byte follows
};
enum MoreFlags : uint8_t {
  kScreen = 0x01,
  kAdResults = 0x02,
  kTail = 0x04,
  kQuit = 0x08,
  kKnownMore = 0x0f,
};
enum HeaderFlags : uint8_t { kAdsEnd = 0x01, kHasSave = 0x02, kHasPreferences = 0x04, kChecked = 0x08, kKnownHeader = 0x0f };

constexpr uint8_t kLastEvent = static_cast<uint8_t>(RecordedEvent::Kind::BannerClick);
constexpr uint8_t kLastPhase = static_cast<uint8_t>(eng::TouchPhase::Ended);
constexpr size_t kMagicSize = sizeof(Recording::kMagic) - 1;

// A fault in the bytes of a frame or of the header; Decode turns it into its message.
struct Damaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Out {
public:
  explicit Out(std::string& bytes) : bytes_(bytes) {}
  void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void Var(uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void Str(const std::string& s) {
    Var(s.size());
    bytes_ += s;
  }

private:
  std::string& bytes_;
};

class In {
public:
  In(const std::string& bytes, size_t begin, size_t end) : bytes_(bytes), at_(begin), end_(end) {}
  size_t At() const { return at_; }
  bool AtEnd() const { return at_ == end_; }
  uint8_t U8() {
    if (at_ >= end_) throw Damaged("it ends in the middle of a record");
    return static_cast<uint8_t>(bytes_[at_++]);
  }
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = U8();
      v |= uint64_t{b & 0x7fu} << shift;
      if (!(b & 0x80)) return v;
    }
    throw Damaged("a number runs over 64 bits");
  }
  // A count of items that each take at least one byte.
  size_t Count() {
    const uint64_t n = Var();
    if (n > end_ - at_) throw Damaged("a list is longer than the bytes left");
    return static_cast<size_t>(n);
  }
  uint64_t U64() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{U8()} << (8 * i);
    return v;
  }
  float F32() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= uint32_t{U8()} << (8 * i);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string Str() {
    const size_t n = Count();
    std::string s = bytes_.substr(at_, n);
    at_ += n;
    return s;
  }

private:
  const std::string& bytes_;
  size_t at_, end_;
};

bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(eng::Vec2 a, eng::Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool SameTouches(const std::vector<eng::Touch>& a, const std::vector<eng::Touch>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].phase != b[i].phase || !Same(a[i].position, b[i].position)) return false;
  return true;
}

// The touch list a frame carries on to the next, as Input::AfterFrame leaves it.
std::vector<eng::Touch> CarriedOn(const std::vector<eng::Touch>& touches) {
  std::vector<eng::Touch> out;
  for (eng::Touch t : touches)
    if (t.phase != eng::TouchPhase::Ended) {
      t.phase = eng::TouchPhase::Stationary;
      out.push_back(t);
    }
  return out;
}

uint64_t Fnv(const std::string& bytes, size_t size) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    h ^= static_cast<uint8_t>(bytes[i]);
    h *= 0x100000001b3ull;
  }
  return h;
}

void EncodeFrame(Out& out, const RecordedFrame& f, const Recording::Carried& prev) {
  uint8_t flags = 0, more = 0;
  if (!f.events.empty()) flags |= kEvents;
  if (f.stateHash) flags |= kStateHash;
  if (f.steps) {
    if (!Same(f.dt, prev.dt)) flags |= kDt;
    if (!Same(f.stick.value, prev.stick.value)) flags |= kStickValue;
    if (!Same(f.stick.base, prev.stick.base) || !Same(f.stick.knob, prev.stick.knob)) flags |= kStickPlace;
    if (f.stick.held != prev.stick.held) flags |= kStickHeld;
    if (!SameTouches(f.touches, prev.touches)) flags |= kTouches;
    if (!Same(f.screenSize, prev.screenSize)) more |= kScreen;
    if (!f.adResults.empty()) more |= kAdResults;
  } else {
    more |= kTail;
    if (f.quit) more |= kQuit;
  }
  if (more) flags |= kMore;
  out.U8(flags);
  if (more) out.U8(more);
  if (flags & kEvents) {
    out.Var(f.events.size());
    for (const RecordedEvent& e : f.events) {
      out.U8(static_cast<uint8_t>(e.kind));
      if (e.kind == RecordedEvent::Kind::Click) out.Var(e.button);
    }
  }
  if (flags & kDt) out.F32(f.dt);
  if (flags & kStickValue) {
    out.F32(f.stick.value.x);
    out.F32(f.stick.value.y);
  }
  if (flags & kStickPlace)
    for (float v : {f.stick.base.x, f.stick.base.y, f.stick.knob.x, f.stick.knob.y}) out.F32(v);
  if (flags & kTouches) {
    out.Var(f.touches.size());
    for (const eng::Touch& t : f.touches) {
      out.Var((static_cast<uint64_t>(static_cast<int64_t>(t.id)) << 1) ^ static_cast<uint64_t>(int64_t{t.id} >> 63));
      out.U8(static_cast<uint8_t>(t.phase));
      out.F32(t.position.x);
      out.F32(t.position.y);
    }
  }
  if (more & kScreen) {
    out.F32(f.screenSize.x);
    out.F32(f.screenSize.y);
  }
  if (more & kAdResults) {
    out.Var(f.adResults.size());
    for (const std::string& r : f.adResults) out.Str(r);
  }
  if (flags & kStateHash) out.U64(*f.stateHash);
}

// Reads the next frame into `out` (or with no `out` only checks it), and moves `carry` on
// past it. A frame that stores no touch list of its own gets the carried one, copied into
// `out` only: checking a file costs the same for every byte of it.
// Returns whether the frame steps.
bool DecodeFrame(In& in, Recording::Carried& carry, RecordedFrame* out) {
  const uint8_t flags = in.U8();
  const uint8_t more = (flags & kMore) ? in.U8() : 0;
  if (more & ~kKnownMore) throw Damaged("a frame has flags this build does not know");
  const bool steps = !(more & kTail);
  const uint8_t stepOnly = kDt | kStickValue | kStickPlace | kStickHeld | kTouches;
  if (!steps && ((flags & stepOnly) || (more & (kScreen | kAdResults))))
    throw Damaged("the closing record holds frame input");
  if (steps && (more & kQuit)) throw Damaged("a frame that steps says the game quit");
  if (out) {
    *out = RecordedFrame{};
    out->steps = steps;
    out->quit = more & kQuit;
  }
  if (flags & kEvents) {
    const size_t n = in.Count();
    if (n > Recording::kMostEvents)
      throw Damaged(fmt::format("a frame holds {} events; a game gets at most {} between two frames", n,
                                Recording::kMostEvents));
    for (size_t i = 0; i < n; ++i) {
      RecordedEvent e;
      const uint8_t kind = in.U8();
      if (kind < 1 || kind > kLastEvent) throw Damaged(fmt::format("an event of unknown kind {}", kind));
      e.kind = static_cast<RecordedEvent::Kind>(kind);
      if (e.kind == RecordedEvent::Kind::Click) {
        const uint64_t button = in.Var();
        if (button > UINT32_MAX) throw Damaged("a click names a button beyond any scene");
        e.button = static_cast<uint32_t>(button);
      }
      if (out) out->events.push_back(e);
    }
  }
  const auto readHash = [&] {
    if (!(flags & kStateHash)) return;
    const uint64_t hash = in.U64();
    if (out) out->stateHash = hash;
  };
  if (!steps) {
    readHash();
    return false;
  }
  if (flags & kDt) {
    carry.dt = in.F32();
    if (!std::isfinite(carry.dt) || carry.dt < 0.0f)
      throw Damaged(fmt::format("a frame's time step is {}", carry.dt));
  }
  if (flags & kStickValue) {
    carry.stick.value.x = in.F32();
    carry.stick.value.y = in.F32();
  }
  if (flags & kStickPlace) {
    carry.stick.base.x = in.F32();
    carry.stick.base.y = in.F32();
    carry.stick.knob.x = in.F32();
    carry.stick.knob.y = in.F32();
  }
  if (flags & kStickHeld) carry.stick.held = !carry.stick.held;
  if (flags & kTouches) {
    const size_t n = in.Count();
    if (n > Recording::kMostTouches)
      throw Damaged(fmt::format("a frame holds {} touches; a screen tracks at most {}", n, Recording::kMostTouches));
    std::vector<eng::Touch> touches;
    for (size_t i = 0; i < n; ++i) {
      eng::Touch t;
      const uint64_t zigzag = in.Var();
      const int64_t id = static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
      if (id < INT32_MIN || id > INT32_MAX) throw Damaged("a touch id does not fit");
      t.id = static_cast<int>(id);
      const uint8_t phase = in.U8();
      if (phase > kLastPhase) throw Damaged(fmt::format("a touch of unknown phase {}", phase));
      t.phase = static_cast<eng::TouchPhase>(phase);
      t.position.x = in.F32();
      t.position.y = in.F32();
      touches.push_back(t);
    }
    carry.touches = CarriedOn(touches);
    if (out) out->touches = std::move(touches);
  } else if (out) {
    out->touches = carry.touches;
  }
  if (more & kScreen) {
    carry.screenSize.x = in.F32();
    carry.screenSize.y = in.F32();
  }
  if (more & kAdResults) {
    const size_t n = in.Count();
    for (size_t i = 0; i < n; ++i) {
      std::string result = in.Str();
      if (out) out->adResults.push_back(std::move(result));
    }
  }
  readHash();
  if (out) {
    out->dt = carry.dt;
    out->stick = carry.stick;
    out->screenSize = carry.screenSize;
  }
  return true;
}

void EncodeHeader(Out& out, const RecordingHeader& h) {
  out.Str(h.build);
  out.U64(h.levelHash);
  out.Str(h.levelName);
  out.U64(h.seed);
  out.U8(static_cast<uint8_t>((h.adsEndByThemselves ? kAdsEnd : 0) | (h.save ? kHasSave : 0) |
                              (h.preferences ? kHasPreferences : 0) | (h.checked ? kChecked : 0)));
  if (h.save) out.Str(*h.save);
  if (h.preferences) out.Str(*h.preferences);
}

RecordingHeader DecodeHeader(In& in) {
  RecordingHeader h;
  h.build = in.Str();
  h.levelHash = in.U64();
  h.levelName = in.Str();
  h.seed = in.U64();
  const uint8_t flags = in.U8();
  if (flags & ~kKnownHeader) throw Damaged("the header has flags this build does not know");
  h.adsEndByThemselves = flags & kAdsEnd;
  h.checked = flags & kChecked;
  if (flags & kHasSave) h.save = in.Str();
  if (flags & kHasPreferences) h.preferences = in.Str();
  return h;
}

}  // namespace

void Recording::Carried::From(const RecordedFrame& frame) {
  if (!frame.steps) return;  // the closing record carries nothing on
  dt = frame.dt;
  stick = frame.stick;
  screenSize = frame.screenSize;
  if (!SameTouches(frame.touches, touches)) touches = CarriedOn(frame.touches);
}

void Recording::Append(const RecordedFrame& frame) {
  Out out(frames_);
  EncodeFrame(out, frame, last_);
  last_.From(frame);
  ++frameCount_;
}

bool Recording::Reader::Next(RecordedFrame& frame) {
  if (index_ >= recording_->frameCount_) return false;
  In in(recording_->frames_, offset_, recording_->frames_.size());
  DecodeFrame(in, previous_, &frame);
  offset_ = in.At();
  ++index_;
  return true;
}

std::vector<RecordedFrame> Recording::Frames() const {
  std::vector<RecordedFrame> frames;
  Reader reader(*this);
  RecordedFrame f;
  while (reader.Next(f)) frames.push_back(f);
  return frames;
}

std::string Recording::Encode() const {
  std::string bytes(kMagic, kMagicSize);
  Out out(bytes);
  out.U8(kFormatVersion);
  std::string head;
  Out headOut(head);
  EncodeHeader(headOut, header);
  out.Str(head);
  out.Var(frameCount_);
  out.Str(frames_);
  out.U64(Fnv(bytes, bytes.size()));
  return bytes;
}

bool Recording::Decode(const std::string& bytes, Recording& out, std::string& error, const HeaderCheck& playable) {
  const std::string magic(kMagic, kMagicSize);
  if (bytes.compare(0, kMagicSize, magic, 0, std::min(bytes.size(), kMagicSize)) != 0) {
    error = "it is not a game recording";
    return false;
  }
  const std::string truncated = "it is truncated (the game that wrote it stopped before the end, or the copy is short)";
  if (bytes.size() <= kMagicSize) {
    error = truncated;
    return false;
  }
  const auto version = static_cast<uint8_t>(bytes[kMagicSize]);
  if (version != kFormatVersion) {
    error = fmt::format("it is in recording format {}; this build reads format {}", version, kFormatVersion);
    return false;
  }
  try {
    // The layout first: a short file fails here, before its checksum is looked at.
    size_t headerBegin = 0, headerSize = 0, framesBegin = 0, framesSize = 0;
    uint64_t frameCount = 0;
    try {
      In lead(bytes, kMagicSize + 1, bytes.size());
      headerSize = lead.Count();
      headerBegin = lead.At();
      In rest(bytes, headerBegin + headerSize, bytes.size());
      frameCount = rest.Var();
      framesSize = rest.Count();
      framesBegin = rest.At();
      if (bytes.size() - framesBegin - framesSize < 8) throw Damaged("short");
    } catch (const Damaged&) {
      error = truncated;
      return false;
    }
    const size_t end = framesBegin + framesSize + 8;
    if (bytes.size() > end) {
      error = fmt::format("it is damaged: {} bytes follow its end", bytes.size() - end);
      return false;
    }
    In sum(bytes, end - 8, end);
    if (sum.U64() != Fnv(bytes, end - 8)) {
      error = "it is damaged: its checksum does not match its contents";
      return false;
    }

    Recording r;
    In head(bytes, headerBegin, headerBegin + headerSize);
    r.header = DecodeHeader(head);
    if (!head.AtEnd()) throw Damaged("the header is longer than its fields");
    // A recording this build will not play is refused before its frames are looked at.
    if (playable && !playable(r.header, error)) return false;
    // Every frame is checked now, so a replay never starts on a file it cannot finish.
    In frames(bytes, framesBegin, framesBegin + framesSize);
    bool steps = true;
    for (uint64_t i = 0; i < frameCount; ++i) {
      if (frames.AtEnd()) throw Damaged(fmt::format("it holds {} frames, not {}", i, frameCount));
      if (!steps) throw Damaged("a frame follows the closing record");
      steps = DecodeFrame(frames, r.last_, nullptr);
    }
    if (!frames.AtEnd()) throw Damaged("bytes follow its last frame");
    r.frames_ = bytes.substr(framesBegin, framesSize);
    r.frameCount_ = frameCount;
    out = std::move(r);
    return true;
  } catch (const Damaged& e) {
    error = fmt::format("it is damaged: {}", e.what());
    return false;
  }
}

bool Recording::WriteFile(const std::filesystem::path& path, std::string& error) const {
  return eng::AtomicFile::Write(path, Encode(), true, &error);
}

bool Recording::ReadFile(const std::filesystem::path& path, Recording& out, std::string& error,
                         const HeaderCheck& playable) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    error = fmt::format("cannot read the recording '{}': it is not a file", path.string());
    return false;
  }
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size >= eng::AtomicFile::kLargestFile) {
    error = fmt::format("cannot read the recording '{}': at {} bytes it is too large to be one", path.string(), size);
    return false;
  }
  std::string readError;
  bool missing = false;
  const std::optional<std::string> bytes = eng::AtomicFile::Read(path, &readError, &missing);
  if (!bytes) {
    error = missing ? fmt::format("cannot read the recording '{}': there is no such file", path.string())
                    : fmt::format("cannot read the recording '{}': {}", path.string(), readError);
    return false;
  }
  std::string why;
  if (!Decode(*bytes, out, why, playable)) {
    error = fmt::format("cannot play the recording '{}': {}", path.string(), why);
    return false;
  }
  return true;
}

uint64_t Recording::LevelHash(const std::string& bytes) { return Fnv(bytes, bytes.size()); }

}  // namespace app
