// The recording file: every kind of frame comes back exactly as it went in, and a file
// that is cut short, damaged, of another format or not a recording at all is refused with
// a message before anything plays.
#include "app/session/Recording.h"
#include "engine/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using app::RecordedEvent;
using app::RecordedFrame;
using Kind = RecordedEvent::Kind;

// Compares the stored bits, since == would call 0.0 and -0.0 equal and a nan unequal to itself.
// The sample holds a frame with a time step of -0.0 that relies on this.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(eng::Vec2 a, eng::Vec2 b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y); }

void ExpectSame(const RecordedFrame& a, const RecordedFrame& b, size_t i) {
  SCOPED_TRACE(::testing::Message() << "frame " << i);
  EXPECT_EQ(a.events, b.events);
  EXPECT_EQ(a.steps, b.steps);
  EXPECT_TRUE(SameBits(a.dt, b.dt)) << a.dt << " " << b.dt;
  EXPECT_TRUE(SameBits(a.stick.value, b.stick.value));
  EXPECT_TRUE(SameBits(a.stick.base, b.stick.base));
  EXPECT_TRUE(SameBits(a.stick.knob, b.stick.knob));
  EXPECT_EQ(a.stick.held, b.stick.held);
  EXPECT_TRUE(SameBits(a.screenSize, b.screenSize));
  // The sizes must match before the loop indexes both lists. A fatal failure leaves only this
  // function, so the caller goes on to compare the remaining frames.
  ASSERT_EQ(a.touches.size(), b.touches.size());
  for (size_t t = 0; t < a.touches.size(); ++t) {
    EXPECT_EQ(a.touches[t].id, b.touches[t].id);
    EXPECT_EQ(a.touches[t].phase, b.touches[t].phase);
    EXPECT_TRUE(SameBits(a.touches[t].position, b.touches[t].position));
  }
  EXPECT_EQ(a.adResults, b.adResults);
  EXPECT_EQ(a.stateHash, b.stateHash);
  EXPECT_EQ(a.quit, b.quit);
}

// A small session: each frame changes something else, and some change nothing.
std::vector<RecordedFrame> SampleFrames() {
  std::vector<RecordedFrame> frames;
  // One frame is altered and appended again and again, so whatever is not reassigned carries over:
  // the 0.0371 time step set for the fifth frame also holds in the sixth and seventh.
  RecordedFrame f;
  f.dt = 1.0f / 60.0f;
  frames.push_back(f);
  frames.push_back(f);  // nothing new
  f.dt = 0.0f;          // a frame of no time
  f.events = {{Kind::Click, 3}, {Kind::Pause, 0}, {Kind::Resume, 0}};
  frames.push_back(f);
  // Events belong to a single frame; without clearing them the next one would repeat the click,
  // pause and resume.
  f.events = {};
  // Negative zero equals the 0.0 of the frame before by value but not by bits, so an encoder that
  // looked for changes with == would lose it.
  f.dt = -0.0f;
  f.stick.held = true;
  f.stick.base = f.stick.knob = {900.0f, 500.25f};
  f.touches = {{1, {900.0f, 500.25f}, eng::TouchPhase::Began}};
  frames.push_back(f);
  f.dt = 0.0371f;
  f.stick.knob = {960.0f, 480.0f};
  f.stick.value = {0.6666667f, 0.22222f};
  // A second finger joins with a negative id, so ids have to keep their sign.
  f.touches = {{1, {960.0f, 480.0f}, eng::TouchPhase::Moved}, {-7, {1.5f, 2.5f}, eng::TouchPhase::Began}};
  f.adResults = {"OnAdLoaded Rewarded_Android", "OnAdShowComplete Rewarded_Android Completed"};
  // The top bit is set, so a hash squeezed through a signed or narrower number would come back
  // changed.
  f.stateHash = 0xfedcba9876543210ull;
  frames.push_back(f);
  f.adResults = {};
  // No hash is different from a hash of 0, and the reader has to keep the two apart.
  f.stateHash.reset();
  f.touches = {{1, {960.0f, 480.0f}, eng::TouchPhase::Stationary}, {-7, {1.5f, 2.5f}, eng::TouchPhase::Stationary}};
  frames.push_back(f);  // the touches carried on: stored as "as before"
  // One finger lifts while the other rests. The positions are those of the frame before, but the
  // phases are not all Stationary, so this list cannot pass as carried on.
  f.touches = {{1, {960.0f, 480.0f}, eng::TouchPhase::Ended}, {-7, {1.5f, 2.5f}, eng::TouchPhase::Stationary}};
  f.stick = {};
  f.screenSize = {405.0f, 720.0f};
  f.events = {{Kind::AdClose, 0}, {Kind::AdSkip, 0}, {Kind::AdClick, 0}, {Kind::BannerClick, 0}};
  frames.push_back(f);
  // Starts from a fresh frame, so the two touches, the screen size and the time step all fall back
  // to their defaults at once. It does not step the game and carries only a click, a hash and the
  // quit mark.
  RecordedFrame tail;
  tail.steps = false;
  tail.events = {{Kind::Click, 0}};
  tail.stateHash = 42;
  tail.quit = true;
  frames.push_back(tail);
  return frames;
}

app::Recording Sample() {
  app::Recording r;
  r.header.build = "0123456789ab-dirty";
  r.header.levelHash = 0x1122334455667788ull;
  r.header.levelName = "scenes/restaurant.json";
  // The largest 64-bit unsigned value: a seed that passed through a signed integer or a double
  // would not survive.
  r.header.seed = 18446744073709551615ull;
  r.header.adsEndByThemselves = false;
  r.header.checked = true;
  r.header.developer = true;
  r.header.save = R"({"playerMoney": 1250.0})";
  // Missing preferences have to come back as missing, not as an empty text, while the save above
  // comes back as text.
  r.header.preferences = std::nullopt;
  r.header.startedAt = 1'798'000'123;
  for (const RecordedFrame& f : SampleFrames()) r.Append(f);
  return r;
}

TEST(Recording, EveryFrameComesBackAsItWentIn) {
  const app::Recording r = Sample();
  app::Recording back;
  std::string error;
  ASSERT_TRUE(app::Recording::Decode(r.Encode(), back, error)) << error;
  EXPECT_EQ(back.header.build, r.header.build);
  EXPECT_EQ(back.header.levelHash, r.header.levelHash);
  EXPECT_EQ(back.header.levelName, r.header.levelName);
  EXPECT_EQ(back.header.seed, r.header.seed);
  EXPECT_EQ(back.header.adsEndByThemselves, false);
  EXPECT_EQ(back.header.checked, true);
  EXPECT_EQ(back.header.developer, true);
  EXPECT_EQ(back.header.save, r.header.save);
  EXPECT_EQ(back.header.preferences, std::nullopt);
  EXPECT_EQ(back.header.startedAt, 1'798'000'123);
  const std::vector<RecordedFrame> in = SampleFrames(), out = back.Frames();
  ASSERT_EQ(out.size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) ExpectSame(out[i], in[i], i);
  // Encoding the decoded recording again must give the same bytes, which also catches a difference
  // in anything the checks above do not name.
  EXPECT_EQ(back.Encode(), r.Encode());
}

// Recordings made before the wall clock was kept have no start time (and one byte of flags
// that says so): they read back with none, and a clock before 1970 comes back too.
TEST(Recording, TheStartingWallClockComesBackAndRecordingsWithoutOneStillRead) {
  for (const std::optional<int64_t> startedAt : {std::optional<int64_t>{}, std::optional<int64_t>{-3600}}) {
    app::Recording r = Sample();
    r.header.startedAt = startedAt;
    app::Recording back;
    std::string error;
    ASSERT_TRUE(app::Recording::Decode(r.Encode(), back, error)) << error;
    EXPECT_EQ(back.header.startedAt, startedAt);
    // The frames follow the header, so a reader that mistook whether the clock's bytes are there
    // would go wrong on them as well.
    EXPECT_EQ(back.FrameCount(), r.FrameCount());
  }
  app::Recording with = Sample(), without = Sample();
  without.header.startedAt.reset();
  // The 8 bytes are the 64-bit clock itself. Its absence must cost nothing extra, so the flag that
  // tells the two apart sits in a byte both files have.
  EXPECT_EQ(with.Encode().size(), without.Encode().size() + 8) << "the clock is the only addition";
}

TEST(Recording, AFrameThatChangesNothingTakesOneByte) {
  app::Recording r;
  RecordedFrame f;
  f.dt = 1.0f / 60.0f;
  r.Append(f);
  // The first frame sets the time step and so is not a repeat. Its size is taken out, leaving 100
  // repeats that must add exactly 100 bytes.
  const size_t first = r.FrameBytes();
  for (int i = 0; i < 100; ++i) r.Append(f);
  EXPECT_EQ(r.FrameBytes() - first, 100u);
}

TEST(Recording, ACutShortFileIsRefusedAtEveryLength) {
  const std::string bytes = Sample().Encode();
  // Starts at 0, so an empty file and one cut inside its opening mark also count as truncated, not
  // as something other than a recording.
  for (size_t size = 0; size < bytes.size(); ++size) {
    app::Recording out;
    std::string error;
    ASSERT_FALSE(app::Recording::Decode(bytes.substr(0, size), out, error)) << "cut at " << size;
    EXPECT_EQ(error.rfind("it is truncated", 0), 0u) << "cut at " << size << ": " << error;
    // A refused file must leave no frames behind in the caller's recording.
    EXPECT_EQ(out.FrameCount(), 0u);
  }
}

TEST(Recording, DamageAndStrangersAreNamed) {
  const std::string good = Sample().Encode();
  const auto flipped = [&](size_t at) {
    std::string b = good;
    // The xor turns exactly one bit, so the byte is certain to differ from the good one.
    b[at] = static_cast<char>(b[at] ^ 0x20);
    return b;
  };
  std::string newer = good;
  // Byte 8 comes right after the eight-byte opening mark and holds the format number. The checksum
  // is not redone, so the expected message also shows that the format is judged before the
  // checksum.
  newer[8] = 2;
  // Each kind of damage must give its own message, compared whole. The first entry is only 19
  // bytes long and still must be called no recording, not truncated: the opening mark is compared
  // before the length matters.
  const struct {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"{\"playerMoney\": 10}", "it is not a game recording"},
      {"BRREPLAX" + good.substr(8), "it is not a game recording"},
      {newer, "it is in recording format 2; this build reads format 1"},
      {flipped(good.size() / 2), "it is damaged: its checksum does not match its contents"},
      {flipped(good.size() - 30), "it is damaged: its checksum does not match its contents"},
      {good + "x", "it is damaged: 1 bytes follow its end"},
  };
  for (const auto& c : cases) {
    app::Recording out;
    std::string error;
    EXPECT_FALSE(app::Recording::Decode(c.bytes, out, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// A frame no game can have played: refused as damaged, whatever its checksum says.
TEST(Recording, FramesNoDeviceMakesAreDamage) {
  // Builds a recording of one ordinary frame followed by the same frame after the given change.
  // Encode writes a checksum that fits these contents, so a refusal can only come from the
  // reader's look at the frame's values.
  const auto withFrame = [](auto&& change) {
    app::Recording r;
    r.header = Sample().header;
    RecordedFrame f;
    f.dt = 1.0f / 60.0f;
    r.Append(f);
    change(f);
    r.Append(f);
    return r.Encode();
  };
  const auto dt = [&](float v) { return withFrame([v](RecordedFrame& f) { f.dt = v; }); };
  const auto events = [&](size_t n) {
    return withFrame([n](RecordedFrame& f) { f.events.assign(n, {Kind::Pause, 0}); });
  };
  const auto touches = [&](size_t n) {
    return withFrame([n](RecordedFrame& f) {
      // The touches get ids 0, 1, 2 and so on, so none is a duplicate and only their number is in
      // question.
      for (size_t i = 0; i < n; ++i) f.touches.push_back({static_cast<int>(i), {1.0f, 2.0f}, eng::TouchPhase::Moved});
    });
  };
  const float nan = std::nanf("");
  const auto stick = [&](eng::Vec2 value, eng::Vec2 base) {
    return withFrame([=](RecordedFrame& f) {
      f.stick.value = value;
      f.stick.base = base;
    });
  };
  const auto touchAt = [&](eng::Vec2 at) {
    return withFrame([at](RecordedFrame& f) { f.touches.push_back({1, at, eng::TouchPhase::Began}); });
  };
  const auto screen = [&](eng::Vec2 size) { return withFrame([size](RecordedFrame& f) { f.screenSize = size; }); };
  // Each limit is tried from both sides where it matters: 64 events play and 65 do not, 32 touches
  // play and 100000 do not. The numbers in the messages also tie the two constants to 64 and 32,
  // so changing one means changing its message here.
  const struct {
    std::string bytes;
    const char* error;  // empty: it plays
  } cases[] = {
      {stick({nan, 0.0f}, {0.0f, 0.0f}), "it is damaged: the stick's axis is nan"},
      {stick({0.0f, -INFINITY}, {0.0f, 0.0f}), "it is damaged: the stick's axis is -inf"},
      {stick({0.5f, -1.0f}, {INFINITY, 3.0f}), "it is damaged: the stick's place is inf"},
      {stick({0.5f, -1.0f}, {200.0f, 300.0f}), ""},
      {touchAt({nan, 5.0f}), "it is damaged: a touch's position is nan"},
      {touchAt({5.0f, INFINITY}), "it is damaged: a touch's position is inf"},
      {screen({nan, 720.0f}), "it is damaged: the screen's size is nan"},
      {screen({405.0f, INFINITY}), "it is damaged: the screen's size is inf"},
      {screen({405.0f, 720.0f}), ""},
      {dt(std::nanf("")), "it is damaged: a frame's time step is nan"},
      {dt(INFINITY), "it is damaged: a frame's time step is inf"},
      {dt(-0.001f), "it is damaged: a frame's time step is -0.001"},
      {dt(0.0f), ""},
      {events(app::Recording::kMostEvents), ""},
      {events(app::Recording::kMostEvents + 1), "it is damaged: a frame holds 65 events; a game gets at most 64 between two frames"},
      {touches(app::Recording::kMostTouches), ""},
      {touches(100000), "it is damaged: a frame holds 100000 touches; a screen tracks at most 32"},
  };
  for (const auto& c : cases) {
    app::Recording out;
    std::string error;
    // An empty expected message begins with the terminating zero, so !*c.error is true just for
    // the cases that must decode. The next check then also demands that a success leaves the error
    // empty.
    EXPECT_EQ(app::Recording::Decode(c.bytes, out, error), !*c.error) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// Another build's recording, or another level's, is refused on its header alone: its
// frames, which that build may have written differently, are not read.
TEST(Recording, AHeaderThatIsRefusedStopsTheReadingThere) {
  app::Recording r;
  r.header = Sample().header;
  RecordedFrame bad;
  // The nan is a tripwire: Append takes it as it is, and the reader complains only once it gets as
  // far as this frame.
  bad.dt = std::nanf("");
  r.Append(bad);
  const std::string bytes = r.Encode();
  std::string seen, error;
  app::Recording out;
  // The callback gets the decoded header before any frame is read. When it returns false, the
  // reason it wrote becomes Decode's error.
  const auto refuse = [&](const app::RecordingHeader& h, std::string& why) {
    seen = h.build;
    why = "not this build";
    return false;
  };
  EXPECT_FALSE(app::Recording::Decode(bytes, out, error, refuse));
  EXPECT_EQ(seen, "0123456789ab-dirty");
  EXPECT_EQ(error, "not this build");
  // The same bytes with an accepting callback reach the bad frame, which proves that the refusal
  // above really stopped the reading earlier.
  const auto accept = [](const app::RecordingHeader&, std::string&) { return true; };
  EXPECT_FALSE(app::Recording::Decode(bytes, out, error, accept));
  EXPECT_EQ(error, "it is damaged: a frame's time step is nan");
}

TEST(Recording, FilesNameThemselvesInTheirMessages) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(Sample().WriteFile(folder.Path() / "a.replay", error)) << error;
  app::Recording back;
  ASSERT_TRUE(app::Recording::ReadFile(folder.Path() / "a.replay", back, error)) << error;
  EXPECT_EQ(back.FrameCount(), SampleFrames().size());

  // The first 40 bytes of a good file. The message adds the path in front of the decoder's own
  // text and says "cannot play", while the two cases below, a folder and a missing file, say
  // "cannot read" because nothing was decoded.
  folder.Put("short.replay", folder.Contents("a.replay").substr(0, 40));
  EXPECT_FALSE(app::Recording::ReadFile(folder.Path() / "short.replay", back, error));
  EXPECT_EQ(error, "cannot play the recording '" + (folder.Path() / "short.replay").string() +
                       "': it is truncated (the game that wrote it stopped before the end, or the copy is short)");
  EXPECT_FALSE(app::Recording::ReadFile(folder.Path(), back, error));
  EXPECT_EQ(error, "cannot read the recording '" + folder.Path().string() + "': it is not a file");
  EXPECT_FALSE(app::Recording::ReadFile(folder.Path() / "none.replay", back, error));
  EXPECT_EQ(error,
            "cannot read the recording '" + (folder.Path() / "none.replay").string() + "': there is no such file");
}

// A recording of 1 GiB or more, a pipe or an endless device is refused before it is read.
TEST(Recording, FilesThatAreNoRecordingAreRefusedUnread) {
  TempFolder folder;
  for (const TempFolder::Hostile kind :
       {TempFolder::Hostile::SparseGiB, TempFolder::Hostile::Fifo, TempFolder::Hostile::DevZero}) {
    SCOPED_TRACE(static_cast<int>(kind));
    folder.PutHostile("hostile.replay", kind);
    app::Recording back;
    std::string error;
    EXPECT_FALSE(app::Recording::ReadFile(folder.Path() / "hostile.replay", back, error));
    // Only the opening words are fixed, since the reason differs from kind to kind. They also show
    // that the refusal came before decoding. A reader that tried to reach the end of an endless
    // device would hang this test instead of failing it.
    EXPECT_NE(error.find("cannot read the recording"), std::string::npos) << error;
  }
}

// Recordings written by earlier builds (the fuzzer's seed files) still read: their
// checksums, made by the build that wrote them, match, and every frame decodes.
TEST(Recording, FilesWrittenBeforeStillRead) {
  // The frame counts are fixed by the stored files. Writing those files anew with the current
  // encoder would make the test pass without proving that older ones still read.
  const struct {
    const char* name;
    uint64_t frames;
  } files[] = {{"every-kind-of-frame.replay", 6}, {"headless-bot.replay", 181}, {"window-from-save.replay", 41}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    app::Recording recording;
    std::string error;
    // The files are read from the source tree, so the test needs that folder to be present when it
    // runs, not just when it is built.
    const auto path = std::filesystem::path(RESTAURANT_SOURCE_DIR) / "fuzz/corpus/recording_reader" / f.name;
    ASSERT_TRUE(app::Recording::ReadFile(path, recording, error)) << error;
    EXPECT_EQ(recording.FrameCount(), f.frames);
    // The count and the list of decoded frames are checked separately, so a total that is right
    // while frames go missing would still fail.
    EXPECT_EQ(recording.Frames().size(), f.frames);
  }
}

}  // namespace
