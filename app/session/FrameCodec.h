#pragma once
// A recorded frame in bytes: a flag byte (and a second one when needed) says what differs
// from the frame before, and only that follows (the layout is in the README,
// "Recordings"). A frame that changes nothing is one byte.
#include "app/session/ByteReader.h"
#include "app/session/ByteWriter.h"
#include "app/session/Recording.h"

namespace app {

class FrameCodec {
public:
  // Writes `frame` as its difference from what the frame before carried on (`previous`).
  static void Encode(ByteWriter& out, const RecordedFrame& frame, const Recording::Carried& previous);
  // Reads the next frame into `out` (or with no `out` only checks it), and moves `carry` on
  // past it. A frame that stores no touch list of its own gets the carried one, copied into
  // `out` only: checking a file costs the same for every byte of it. Returns whether the
  // frame steps; throws ByteReader::Damaged on a frame no build could have written.
  static bool Decode(ByteReader& in, Recording::Carried& carry, RecordedFrame* out);
};

}  // namespace app
