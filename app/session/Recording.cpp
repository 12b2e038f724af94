/*
 * Keeps a session's frames as one growing string of encoded bytes and packs it with the header
 * into a checksummed file image. Each frame is encoded against the carried state of the one
 * before, so frames can be read just from the front and in order, with the reader rebuilding the
 * same state as it goes. Decoding works from the outside in: magic, version, lengths, checksum,
 * header, then every frame, and the caller's recording is replaced once all of it has passed.
 */
#include "app/session/Recording.h"

#include "app/session/FrameCodec.h"

#include "engine/core/Fnv1a.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace app {
namespace {

using Damaged = ByteReader::Damaged;

enum HeaderFlags : uint8_t {
  kAdsEnd = 0x01,
  kHasSave = 0x02,
  kHasPreferences = 0x04,
  kChecked = 0x08,
  kDeveloper = 0x10,
  kHasStartTime = 0x20,
  kKnownHeader = 0x3f,
};

// Leaves out the string's closing zero: 9 - 1 = 8 bytes in the file.
constexpr size_t kMagicSize = sizeof(Recording::kMagic) - 1;

// The flag byte tells which optional fields follow, in the order save, preferences, start time. An
// empty save therefore stays distinct from no save. DecodeHeader must read in this same order.
void EncodeHeader(ByteWriter& out, const RecordingHeader& h) {
  out.Str(h.build);
  out.U64(h.levelHash);
  out.Str(h.levelName);
  out.U64(h.seed);
  out.U8(static_cast<uint8_t>((h.adsEndByThemselves ? kAdsEnd : 0) | (h.save ? kHasSave : 0) |
                              (h.preferences ? kHasPreferences : 0) | (h.checked ? kChecked : 0) |
                              (h.developer ? kDeveloper : 0) | (h.startedAt ? kHasStartTime : 0)));
  if (h.save) out.Str(*h.save);
  if (h.preferences) out.Str(*h.preferences);
  if (h.startedAt) out.U64(static_cast<uint64_t>(*h.startedAt));
}

RecordingHeader DecodeHeader(ByteReader& in) {
  RecordingHeader h;
  h.build = in.Str();
  h.levelHash = in.U64();
  h.levelName = in.Str();
  h.seed = in.U64();
  const uint8_t flags = in.U8();
  if (flags & ~kKnownHeader) throw Damaged("the header has flags this build does not know");
  h.adsEndByThemselves = flags & kAdsEnd;
  h.checked = flags & kChecked;
  h.developer = flags & kDeveloper;
  if (flags & kHasSave) h.save = in.Str();
  if (flags & kHasPreferences) h.preferences = in.Str();
  if (flags & kHasStartTime) h.startedAt = static_cast<int64_t>(in.U64());
  return h;
}

}  // namespace

// The frame is encoded against last_ before last_ moves on to it; the other way round it would be
// compared with itself and its changes lost.
void Recording::Append(const RecordedFrame& frame) {
  ByteWriter out(frames_);
  FrameCodec::Encode(out, frame, last_);
  last_.From(frame);
  ++frameCount_;
}

bool Recording::Reader::Next(RecordedFrame& frame) {
  if (index_ >= recording_->frameCount_) return false;
  ByteReader in(recording_->frames_, offset_, recording_->frames_.size());
  // The result is not needed here: a closing record is handed out like any other frame, with its
  // steps field false. The offset and previous_ move on together, since the next frame means
  // nothing without both.
  FrameCodec::Decode(in, previous_, &frame);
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
  ByteWriter out(bytes);
  out.U8(kFormatVersion);
  // The header is built aside because its length goes into the file ahead of it.
  std::string head;
  ByteWriter headOut(head);
  EncodeHeader(headOut, header);
  out.Str(head);
  out.Var(frameCount_);
  out.Str(frames_);
  // The checksum is worked out before its own eight bytes are added, so it covers everything ahead
  // of it, magic included.
  out.U64(eng::Fnv1a::Of(bytes));
  return bytes;
}

bool Recording::Decode(const std::string& bytes, Recording& out, std::string& error, const HeaderCheck& playable) {
  const std::string magic(kMagic, kMagicSize);
  // Compares no more bytes than the file has: one cut off after "BRR" passes here and is reported
  // below as truncated, not as some other kind of file.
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
      ByteReader lead(bytes, kMagicSize + 1, bytes.size());
      headerSize = lead.Count();
      headerBegin = lead.At();
      ByteReader rest(bytes, headerBegin + headerSize, bytes.size());
      frameCount = rest.Var();
      framesSize = rest.Count();
      framesBegin = rest.At();
      // Eight bytes must remain for the checksum. Whatever fails in this block is reported as
      // truncation, so the text thrown here is not shown.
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
    ByteReader sum(bytes, end - 8, end);
    if (sum.U64() != eng::Fnv1a::Of(std::string_view(bytes).substr(0, end - 8))) {
      error = "it is damaged: its checksum does not match its contents";
      return false;
    }

    // Built in a local, so a failure further down leaves the caller's recording as it was.
    Recording r;
    ByteReader head(bytes, headerBegin, headerBegin + headerSize);
    r.header = DecodeHeader(head);
    if (!head.AtEnd()) throw Damaged("the header is longer than its fields");
    // A recording this build will not play is refused before its frames are looked at.
    if (playable && !playable(r.header, error)) return false;
    // Every frame is checked now, so a replay never starts on a file it cannot finish.
    ByteReader frames(bytes, framesBegin, framesBegin + framesSize);
    bool steps = true;
    // The count comes from the file, but the loop stops with an error as soon as the bytes run
    // out. A closing record clears `steps`, so one more frame after it is refused.
    for (uint64_t i = 0; i < frameCount; ++i) {
      if (frames.AtEnd()) throw Damaged(fmt::format("it holds {} frames, not {}", i, frameCount));
      if (!steps) throw Damaged("a frame follows the closing record");
      // With no output frame this just checks, yet it moves last_ on, so it ends up matching the
      // final frame, as after Append.
      steps = FrameCodec::Decode(frames, r.last_, nullptr);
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

}  // namespace app
