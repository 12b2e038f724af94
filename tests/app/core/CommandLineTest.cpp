/*
 * Checks how a list of argument strings becomes an app::CommandLine, or an error text that names
 * the mistake. Lists that should be accepted go through Parsed, which reports a failed parse and
 * hands back the struct for field checks. Lists that should be refused call Parse directly and
 * compare the whole message, so a change of wording in the parser has to be made in that table
 * too. The tests share no state, since each parse fills a fresh struct.
 */
#include "app/core/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// GoogleTest's ASSERT macros cannot be used in a function that returns a value, so a failed parse
// is only recorded and the caller goes on with whatever c holds. Field checks after it may then
// fail as well; the failure that carries the parser's error is the one to read first.
app::CommandLine Parsed(const Args& args) {
  app::CommandLine c;
  std::string error;
  EXPECT_TRUE(app::CommandLine::Parse(args, c, error)) << error;
  return c;
}

TEST(CommandLine, NoFlagsOpenTheWindowOnTheBuiltInLevel) {
  // The lists hold no program name, so an empty one is a start without flags.
  const app::CommandLine c = Parsed({});
  EXPECT_FALSE(c.headless);
  EXPECT_FALSE(c.autoplay);
  // Seconds, seed and frames are optional, so "not given" stays apart from every number. Seed 0,
  // for one, is a seed that can be asked for.
  EXPECT_FALSE(c.seconds.has_value());
  EXPECT_FALSE(c.seed.has_value());
  EXPECT_EQ(c.speed, 1.0);
  EXPECT_TRUE(c.dataDir.empty());
  EXPECT_TRUE(c.scene.empty());
  EXPECT_FALSE(c.frames.has_value());
  EXPECT_FALSE(c.check);
  EXPECT_FALSE(c.developer);
  // Width and height hold 1280 and 720 even without a flag, so sizeGiven is what tells the default
  // from a size that was asked for.
  EXPECT_FALSE(c.sizeGiven);
  EXPECT_EQ(c.width, 1280);
  EXPECT_EQ(c.height, 720);
}

TEST(CommandLine, ReadsTheWindowSizeAndThePortraitShortcut) {
  // The size may follow as the next argument or after an equals sign, with a small or a capital x
  // between the numbers. --portrait gives the default size turned upright, and unlike --seconds or
  // --record it goes together with --screenshot.
  const struct {
    Args args;
    int width, height;
  } cases[] = {
      {{"--size", "390x844"}, 390, 844},
      {{"--size=2400X1080"}, 2400, 1080},
      {{"--portrait"}, 720, 1280},
      {{"--portrait", "--screenshot", "a.png"}, 720, 1280},
  };
  for (const auto& c : cases) {
    const app::CommandLine cl = Parsed(c.args);
    EXPECT_EQ(cl.width, c.width) << c.args[0];
    EXPECT_EQ(cl.height, c.height) << c.args[0];
    EXPECT_TRUE(cl.sizeGiven) << c.args[0];
  }
}

TEST(CommandLine, TheDeveloperSwitchGoesWithTheWindow) {
  EXPECT_TRUE(Parsed({"--dev"}).developer);
  EXPECT_TRUE(Parsed({"--dev", "--screenshot", "a.png"}).developer);
}

TEST(CommandLine, ReadsEveryHeadlessFlag) {
  // --speed 0 is accepted here because --headless is given too; without it the same value is
  // refused in MistakesAreNamedClearly.
  const app::CommandLine c =
      Parsed({"--headless", "--autoplay", "--seconds", "600", "--speed", "0", "--seed", "42", "--data-dir",
              "/tmp/saves", "--fresh", "--summary-json", "out.json", "--scene", "level.json"});
  EXPECT_TRUE(c.headless);
  EXPECT_TRUE(c.autoplay);
  // An empty optional equals no number, so this one comparison checks both that the flag was read
  // and what it was read as.
  EXPECT_EQ(c.seconds, 600.0);
  EXPECT_EQ(c.speed, 0.0);
  EXPECT_EQ(c.seed, 42u);
  EXPECT_EQ(c.dataDir, "/tmp/saves");
  EXPECT_TRUE(c.fresh);
  EXPECT_EQ(c.summaryJson, "out.json");
  EXPECT_EQ(c.scene, "level.json");
}

TEST(CommandLine, ReadsTheWindowsScreenshotAndValuesAfterAnEqualsSign) {
  // The seed is 2^64 - 1, the largest an unsigned 64-bit number holds. A parser that went through
  // a double or a signed type would lose it; one more, ending in 616, is refused below.
  const app::CommandLine c = Parsed({"--screenshot=shot.png", "--frames=5", "--seed=18446744073709551615"});
  EXPECT_EQ(c.screenshot, "shot.png");
  EXPECT_EQ(c.frames, 5);
  EXPECT_EQ(c.seed, 18446744073709551615u);
  // Halves are exact in binary, so plain equality is enough for these fractions.
  EXPECT_EQ(Parsed({"--headless", "--seconds", "0.5", "--speed", "2.5"}).seconds, 0.5);
  EXPECT_EQ(Parsed({"--autoplay", "--frames", "240", "--record", "r.replay"}).frames, 240);
  EXPECT_TRUE(Parsed({"-h"}).help);
  EXPECT_TRUE(Parsed({"--help"}).help);
  EXPECT_TRUE(Parsed({"--autoplay", "--screenshot", "a.png"}).autoplay) << "the bot can play in the window too";
  EXPECT_EQ(Parsed({"--speed", "8"}).speed, 8.0) << "the window plays faster too";
  EXPECT_TRUE(Parsed({"--check"}).check);
  EXPECT_TRUE(Parsed({"--headless", "--check"}).check);
}

TEST(CommandLine, RecordsAndReplays) {
  const app::CommandLine window = Parsed({"--autoplay", "--seconds", "5", "--record", "w.replay"});
  EXPECT_EQ(window.record, "w.replay");
  EXPECT_EQ(window.seconds, 5.0) << "a window session can end by itself";
  // Without --speed the result is 0.0 here, not the 1.0 of a start without flags, and the check
  // after it shows that a given --speed wins. --replay stands before --headless, so the speed
  // cannot be settled while --replay is being read.
  const app::CommandLine headless = Parsed({"--replay", "w.replay", "--headless", "--summary-json", "s.json"});
  EXPECT_EQ(headless.replay, "w.replay");
  EXPECT_EQ(headless.speed, 0.0) << "a headless replay goes as fast as it can";
  EXPECT_EQ(Parsed({"--replay", "w.replay", "--headless", "--speed", "2"}).speed, 2.0);
  // --scene may go with a replay, while --seed, --data-dir and the other flags refused below may
  // not.
  const app::CommandLine paced = Parsed({"--replay", "w.replay", "--speed", "0.5", "--scene", "level.json"});
  EXPECT_EQ(paced.speed, 0.5) << "the window replays at the recorded pace times --speed";
  EXPECT_EQ(paced.scene, "level.json");
}

TEST(CommandLine, MistakesAreNamedClearly) {
  // A flag that wants a value takes the next argument even if it starts with a dash: "--speed -1"
  // is told its range, not that '-1' is an unknown flag. An empty value, as in "--seconds=",
  // counts as none. "inf" is refused although common number parsers read it, so a seconds value
  // has to be finite as well as above 0.
  const struct {
    Args args;
    const char* error;
  } cases[] = {
      {{"--speeed", "2"}, "unknown flag '--speeed' (--help lists the flags)"},
      {{"-x"}, "unknown flag '-x' (--help lists the flags)"},
      {{"600"}, "unexpected argument '600' (flags start with --)"},
      {{"--headless", "--seconds"}, "--seconds needs a value"},
      {{"--headless", "--seconds="}, "--seconds needs a value"},
      {{"--headless", "--seconds", "ten"}, "--seconds wants a number of game seconds above 0, not 'ten'"},
      {{"--headless", "--seconds", "0"}, "--seconds wants a number of game seconds above 0, not '0'"},
      {{"--headless", "--seconds", "inf"}, "--seconds wants a number of game seconds above 0, not 'inf'"},
      {{"--headless", "--speed", "-1"},
       "--speed wants 0 (as fast as possible) or a positive factor of real time, not '-1'"},
      {{"--seed", "-3"}, "--seed wants a whole number from 0 to 18446744073709551615, not '-3'"},
      {{"--seed", "1.5"}, "--seed wants a whole number from 0 to 18446744073709551615, not '1.5'"},
      {{"--seed", "18446744073709551616"},
       "--seed wants a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
      {{"--screenshot", "a.png", "--frames", "0"}, "--frames wants a whole number from 1 to 1000000, not '0'"},
      {{"--headless", "--frames", "10"}, "--frames needs the window: leave out --headless"},
      {{"--replay", "r.replay", "--frames", "10"},
       "--frames does not go with --replay: the recording holds the whole session"},
      {{"--headless", "--screenshot", "a.png"}, "--screenshot needs the window: leave out --headless"},
      {{"--screenshot", "a.png", "--seconds", "5"}, "--seconds does not go with --screenshot"},
      {{"--screenshot", "a.png", "--record", "r.replay"}, "--record does not go with --screenshot"},
      {{"--replay"}, "--replay needs a value"},
      {{"--replay", "r.replay", "--autoplay"}, "--autoplay does not go with --replay: the recording holds the whole session"},
      {{"--replay", "r.replay", "--seed", "3"}, "--seed does not go with --replay: the recording holds the whole session"},
      {{"--replay", "r.replay", "--data-dir", "d"},
       "--data-dir does not go with --replay: the recording holds the whole session"},
      {{"--replay", "r.replay", "--record", "s.replay"},
       "--record does not go with --replay: the recording holds the whole session"},
      {{"--replay", "r.replay", "--check"}, "--check does not go with --replay: the recording holds the whole session"},
      {{"--speed", "0"}, "--speed 0 (as fast as the machine goes) goes with --headless"},
      {{"--replay", "r.replay", "--speed", "0"}, "--speed 0 (as fast as the machine goes) goes with --headless"},
      {{"--summary-json", "s.json"}, "--summary-json goes with --headless"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--size", "390"}, "--size wants the window's width and height as WxH (for example 390x844), each from 1 to 16384, not '390'"},
      {{"--size", "0x844"}, "--size wants the window's width and height as WxH (for example 390x844), each from 1 to 16384, not '0x844'"},
      {{"--size", "390x-8"}, "--size wants the window's width and height as WxH (for example 390x844), each from 1 to 16384, not '390x-8'"},
      {{"--size", "99999x10"}, "--size wants the window's width and height as WxH (for example 390x844), each from 1 to 16384, not '99999x10'"},
      {{"--size", "390x844", "--portrait"}, "--portrait is --size 720x1280: give one of them"},
      {{"--headless", "--portrait"}, "--portrait needs the window: leave out --headless"},
      {{"--portrait=yes"}, "--portrait takes no value"},
      {{"--headless", "--dev"}, "--dev needs the window: leave out --headless"},
      {{"--dev=1"}, "--dev takes no value"},
      {{"--replay", "r.replay", "--dev"}, "--dev does not go with --replay: the recording holds the whole session"},
  };
  for (const auto& c : cases) {
    // Both are new for each row, so a message cannot carry over from the row before. What a
    // refused parse leaves in out is not checked, so callers should not count on it.
    app::CommandLine out;
    std::string error;
    EXPECT_FALSE(app::CommandLine::Parse(c.args, out, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(CommandLine, UsageNamesEveryFlag) {
  const std::string usage = app::CommandLine::Usage();
  // Nothing ties this list to the parser: a new flag has to be added here by hand to be looked
  // for.
  for (const char* flag : {"--headless", "--autoplay", "--seconds", "--speed", "--seed", "--data-dir", "--fresh",
                           "--summary-json", "--scene", "--screenshot", "--frames", "--size", "--portrait", "--record",
                           "--replay", "--dev", "--help"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
