/*
 * Turns one recorded frame into bytes and back, storing just the fields that differ from the state
 * carried over from the frame before. Encode picks the flags by comparing against that state and
 * then writes the flagged fields; Decode reads them in the same order, so a change to one side
 * needs the same change in the other. Encode leaves moving the carried state on to its caller,
 * through Carried::From, while Decode moves it on itself. Both ways share CarriedOn, which keeps
 * writer and reader agreeing on the touch list a frame inherits.
 */
#include "app/session/FrameCodec.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

namespace app {
namespace {

using Damaged = ByteReader::Damaged;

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
// The first flag byte has all eight bits taken, so just this second one can hold an unknown bit; a
// new flag must be added to kKnownMore or Decode refuses it.
enum MoreFlags : uint8_t {
  kScreen = 0x01,
  kAdResults = 0x02,
  kTail = 0x04,
  kQuit = 0x08,
  kKnownMore = 0x0f,
};

// The highest values Decode accepts: a kind or phase added after these needs the constant moved,
// or recordings that hold it are refused.
constexpr uint8_t kLastEvent = static_cast<uint8_t>(RecordedEvent::Kind::BannerClick);
constexpr uint8_t kLastPhase = static_cast<uint8_t>(eng::TouchPhase::Ended);

// Compares bits, not values: 0.0 and -0.0 count as different and a NaN equals its own copy, so a
// field left out comes back bit for bit.
bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool Same(eng::Vec2 a, eng::Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool SameTouches(const std::vector<eng::Touch>& a, const std::vector<eng::Touch>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].phase != b[i].phase || !Same(a[i].position, b[i].position)) return false;
  return true;
}

// A coordinate read from a frame: no device gives a value that is not a number or endless.
float Finite(float v, const char* what) {
  if (!std::isfinite(v)) throw Damaged(fmt::format("{} is {}", what, v));
  return v;
}

// The touch list a frame carries on to the next, as Input::AfterFrame leaves it.
std::vector<eng::Touch> CarriedOn(const std::vector<eng::Touch>& touches) {
  std::vector<eng::Touch> out;
  for (eng::Touch t : touches)
    if (t.phase != eng::TouchPhase::Ended) {
      // A finger held down needs no new entry in the next frame. From touch 3 Began and touch 5
      // Ended, the list carried on is touch 3 alone, Stationary.
      t.phase = eng::TouchPhase::Stationary;
      out.push_back(t);
    }
  return out;
}

}  // namespace

void Recording::Carried::From(const RecordedFrame& frame) {
  if (!frame.steps) return;  // the closing record carries nothing on
  dt = frame.dt;
  stick = frame.stick;
  screenSize = frame.screenSize;
  // The list held here has already been through CarriedOn, so an equal one would come out of it
  // unchanged and the copy is spared.
  if (!SameTouches(frame.touches, touches)) touches = CarriedOn(frame.touches);
}

void FrameCodec::Encode(ByteWriter& out, const RecordedFrame& f, const Recording::Carried& prev) {
  uint8_t flags = 0, more = 0;
  if (!f.events.empty()) flags |= kEvents;
  if (f.stateHash) flags |= kStateHash;
  // Input is compared for stepping frames alone. A closing record sets kTail instead, so it takes
  // at least two bytes, and Decode refuses one that carries input.
  if (f.steps) {
    if (!Same(f.dt, prev.dt)) flags |= kDt;
    if (!Same(f.stick.value, prev.stick.value)) flags |= kStickValue;
    if (!Same(f.stick.base, prev.stick.base) || !Same(f.stick.knob, prev.stick.knob)) flags |= kStickPlace;
    // This flag has no bytes behind it: the reader flips the held state it carries.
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
      // Zigzag puts the sign in the lowest bit so that small negative ids stay small numbers: 0
      // becomes 0, -1 becomes 1, 1 becomes 2, -2 becomes 3. The shift is done unsigned, on 64
      // bits, so no id overflows.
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

bool FrameCodec::Decode(ByteReader& in, Recording::Carried& carry, RecordedFrame* out) {
  const uint8_t flags = in.U8();
  const uint8_t more = (flags & kMore) ? in.U8() : 0;
  // An unknown flag may stand for bytes of unknown length, so there is no way to skip it and find
  // the next frame.
  if (more & ~kKnownMore) throw Damaged("a frame has flags this build does not know");
  const bool steps = !(more & kTail);
  const uint8_t stepOnly = kDt | kStickValue | kStickPlace | kStickHeld | kTouches;
  if (!steps && ((flags & stepOnly) || (more & (kScreen | kAdResults))))
    throw Damaged("the closing record holds frame input");
  if (steps && (more & kQuit)) throw Damaged("a frame that steps says the game quit");
  // Callers may pass the same frame again, as Recording::Frames does; without the reset, events
  // and ad results would pile up from frame to frame.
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
      // Kinds start at 1, so a zero byte is refused too.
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
  // The hash is the last field of both kinds of record, so both paths below end by reading it.
  const auto readHash = [&] {
    if (!(flags & kStateHash)) return;
    const uint64_t hash = in.U64();
    if (out) out->stateHash = hash;
  };
  if (!steps) {
    readHash();
    return false;
  }
  // From here on the carried state changes field by field; a field without its flag keeps the
  // earlier value. After a throw the state may be partly moved on and no longer matches any frame.
  if (flags & kDt) {
    carry.dt = in.F32();
    if (!std::isfinite(carry.dt) || carry.dt < 0.0f)
      throw Damaged(fmt::format("a frame's time step is {}", carry.dt));
  }
  if (flags & kStickValue) {
    carry.stick.value.x = Finite(in.F32(), "the stick's axis");
    carry.stick.value.y = Finite(in.F32(), "the stick's axis");
  }
  if (flags & kStickPlace) {
    carry.stick.base.x = Finite(in.F32(), "the stick's place");
    carry.stick.base.y = Finite(in.F32(), "the stick's place");
    carry.stick.knob.x = Finite(in.F32(), "the stick's place");
    carry.stick.knob.y = Finite(in.F32(), "the stick's place");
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
      // Undoes the zigzag: 1 gives 0 ^ -1 = -1, and 2 gives 1 ^ 0 = 1.
      const int64_t id = static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
      if (id < INT32_MIN || id > INT32_MAX) throw Damaged("a touch id does not fit");
      t.id = static_cast<int>(id);
      const uint8_t phase = in.U8();
      if (phase > kLastPhase) throw Damaged(fmt::format("a touch of unknown phase {}", phase));
      t.phase = static_cast<eng::TouchPhase>(phase);
      t.position.x = Finite(in.F32(), "a touch's position");
      t.position.y = Finite(in.F32(), "a touch's position");
      touches.push_back(t);
    }
    // The carried list must be made before the touches are moved into the caller's frame.
    carry.touches = CarriedOn(touches);
    if (out) out->touches = std::move(touches);
  } else if (out) {
    out->touches = carry.touches;
  }
  if (more & kScreen) {
    carry.screenSize.x = Finite(in.F32(), "the screen's size");
    carry.screenSize.y = Finite(in.F32(), "the screen's size");
  }
  if (more & kAdResults) {
    const size_t n = in.Count();
    for (size_t i = 0; i < n; ++i) {
      std::string result = in.Str();
      if (out) out->adResults.push_back(std::move(result));
    }
  }
  readHash();
  // Copied after the updates, so the caller gets full values, whether this frame stored them or
  // inherited them.
  if (out) {
    out->dt = carry.dt;
    out->stick = carry.stick;
    out->screenSize = carry.screenSize;
  }
  return true;
}

}  // namespace app
