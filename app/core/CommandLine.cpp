/*
 * Turns the argument list into a CommandLine, or into one error message that names the first
 * problem found. Parse works in two passes: a loop reads each flag and its value into a local copy
 * and notes which flags were given, then the combinations are checked. Since those checks come
 * after the loop, the order of the flags does not matter to them. The caller's object is written
 * only when everything has passed.
 */
#include "app/core/CommandLine.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace app {
namespace {

bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtod reports a range error only through errno and does not clear it, so an old error would
  // otherwise be taken for this one.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // Refuses "1e999" by errno, "5s" because parsing stops before the end, and "inf" or "nan", which
  // strtod accepts, by the finite test.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseUnsigned(const std::string& text, uint64_t& out) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;  // strtoull accepts "-1" and " 1"
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  // A number past 64 bits, such as 18446744073709551616, sets errno; trailing text such as "12a"
  // leaves end short of the string's end.
  if (errno != 0 || end != text.c_str() + text.size()) return false;
  out = v;
  return true;
}

// "WxH": two whole numbers of screen points, each from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height) {
  // Splits at the first x: "390x844" gives "390" and "844". A second x stays in the height and
  // makes it fail to parse.
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  uint64_t w = 0, h = 0;
  // A missing side, as in "390x", arrives as an empty string, which ParseUnsigned refuses.
  if (!ParseUnsigned(text.substr(0, x), w) || !ParseUnsigned(text.substr(x + 1), h)) return false;
  // Checked while still 64 bits wide, so the casts to int below cannot cut anything off.
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace

bool CommandLine::Parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
  CommandLine c;
  // Remembers which flags were present, since a value alone cannot tell a default from the same
  // value typed by the user.
  std::set<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    // rfind with position 0 tests only the start of the string, so this asks whether the argument
    // begins with "--".
    if (flag.rfind("--", 0) == 0) {
      const size_t eq = flag.find('=');
      // Only the first '=' splits, so "--record=a=b" gives the value "a=b". Cutting the flag back
      // to its name lets the comparisons below and the given set work for both spellings.
      if (eq != std::string::npos) {
        inlineValue = flag.substr(eq + 1);
        flag.resize(eq);
      }
    } else if (flag != "-h") {
      // Only arguments without a leading "--" get here; a single dash is reported as an unknown
      // flag, anything else as a stray argument.
      error = flag.rfind('-', 0) == 0 ? fmt::format("unknown flag '{}' (--help lists the flags)", flag)
                                      : fmt::format("unexpected argument '{}' (flags start with --)", flag);
      return false;
    }
    // The flag's value: "--flag=value" or the next argument.
    auto value = [&](std::string& v) {
      if (inlineValue) {
        v = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Steps the outer loop past the value so that it is not read as a flag. It is taken
        // whatever it looks like: "--seconds -5" fails on the range check, not as an unknown flag.
        v = args[++i];
      } else {
        error = fmt::format("{} needs a value", flag);
        return false;
      }
      // Catches both "--seed=" and an empty next argument.
      if (v.empty()) {
        error = fmt::format("{} needs a value", flag);
        return false;
      }
      return true;
    };
    // Without this check "--headless=no" would switch headless on.
    auto noValue = [&] {
      if (!inlineValue) return true;
      error = fmt::format("{} takes no value", flag);
      return false;
    };
    std::string v;
    if (flag == "--help" || flag == "-h") {
      if (!noValue()) return false;
      // Parsing goes on after the help flag, so a mistake later in the line is still reported.
      c.help = true;
    } else if (flag == "--headless") {
      if (!noValue()) return false;
      c.headless = true;
    } else if (flag == "--autoplay") {
      if (!noValue()) return false;
      c.autoplay = true;
    } else if (flag == "--fresh") {
      if (!noValue()) return false;
      c.fresh = true;
    } else if (flag == "--check") {
      if (!noValue()) return false;
      c.check = true;
    } else if (flag == "--dev") {
      if (!noValue()) return false;
      c.developer = true;
    } else if (flag == "--seconds") {
      double s = 0.0;
      if (!value(v)) return false;
      if (!ParseNumber(v, s) || s <= 0.0) {
        error = fmt::format("--seconds wants a number of game seconds above 0, not '{}'", v);
        return false;
      }
      c.seconds = s;
    } else if (flag == "--speed") {
      if (!value(v)) return false;
      // Parses straight into the local copy, which is dropped on failure. The sign test runs only
      // after a successful parse, and 0 passes here because its limits depend on --headless,
      // checked after the loop.
      if (!ParseNumber(v, c.speed) || c.speed < 0.0) {
        error = fmt::format("--speed wants 0 (as fast as possible) or a positive factor of real time, not '{}'", v);
        return false;
      }
    } else if (flag == "--seed") {
      uint64_t s = 0;
      if (!value(v)) return false;
      if (!ParseUnsigned(v, s)) {
        error = fmt::format("--seed wants a whole number from 0 to 18446744073709551615, not '{}'", v);
        return false;
      }
      c.seed = s;
    } else if (flag == "--frames") {
      uint64_t n = 0;
      if (!value(v)) return false;
      if (!ParseUnsigned(v, n) || n < 1 || n > 1000000) {
        error = fmt::format("--frames wants a whole number from 1 to 1000000, not '{}'", v);
        return false;
      }
      // The upper bound of 1000000 above keeps this cast within int.
      c.frames = static_cast<int>(n);
    } else if (flag == "--size") {
      if (!value(v)) return false;
      c.sizeGiven = true;
      if (!ParseSize(v, c.width, c.height)) {
        error = fmt::format(
            "--size wants the window's width and height as WxH (for example 390x844), each from 1 to 16384, not '{}'", v);
        return false;
      }
    } else if (flag == "--portrait") {
      if (!noValue()) return false;
      // Sets the same fields as --size, which is why the two are refused together below.
      c.width = 720;
      c.height = 1280;
      c.sizeGiven = true;
    } else if (flag == "--data-dir") {
      if (!value(c.dataDir)) return false;
    } else if (flag == "--summary-json") {
      if (!value(c.summaryJson)) return false;
    } else if (flag == "--scene") {
      if (!value(c.scene)) return false;
    } else if (flag == "--screenshot") {
      if (!value(c.screenshot)) return false;
    } else if (flag == "--record") {
      if (!value(c.record)) return false;
    } else if (flag == "--replay") {
      if (!value(c.replay)) return false;
    } else {
      error = fmt::format("unknown flag '{}' (--help lists the flags)", flag);
      return false;
    }
    // Reached only by a flag that was understood, under its name without any "=value". A repeated
    // flag is stored once, and its last value stands.
    given.insert(flag);
  }

  // Comes before the general list of window flags so that --screenshot gets its own message.
  if (c.headless && given.count("--screenshot")) {
    error = "--screenshot needs the window: leave out --headless";
    return false;
  }
  if (given.count("--size") && given.count("--portrait")) {
    error = "--portrait is --size 720x1280: give one of them";
    return false;
  }
  if (c.headless)
    for (const char* flag : {"--size", "--portrait", "--frames", "--dev"})
      if (given.count(flag)) {
        error = fmt::format("{} needs the window: leave out --headless", flag);
        return false;
      }
  // With --headless a speed of 0 is allowed; in the window it is refused, but only if it was
  // typed.
  if (!c.headless && given.count("--speed") && c.speed == 0.0) {
    error = "--speed 0 (as fast as the machine goes) goes with --headless";
    return false;
  }
  if (given.count("--replay")) {
    // A replay plays what was recorded, from where the recording started (and checks when
    // the recorded session did).
    for (const char* flag :
         {"--autoplay", "--seconds", "--frames", "--seed", "--data-dir", "--fresh", "--record", "--screenshot", "--check",
          "--dev"})
      if (given.count(flag)) {
        error = fmt::format("{} does not go with --replay: the recording holds the whole session", flag);
        return false;
      }
    // A headless replay runs unpaced unless a speed was asked for; an explicit --speed is kept.
    if (c.headless && !given.count("--speed")) c.speed = 0.0;
  } else {
    // Sits in the branch without --replay, so a replay in the window may still write a summary.
    if (!c.headless && given.count("--summary-json")) {
      error = "--summary-json goes with --headless";
      return false;
    }
    // A screenshot run is measured in frames, so a limit in seconds is refused, and so is a
    // recording.
    if (given.count("--screenshot"))
      for (const char* flag : {"--seconds", "--record"})
        if (given.count(flag)) {
          error = fmt::format("{} does not go with --screenshot", flag);
          return false;
        }
  }
  // The only write to the caller's object: after any failure it still holds what it held before.
  out = c;
  return true;
}

// This text is separate from the parser, so a new flag, default or limit in Parse has to be
// entered here by hand as well.
std::string CommandLine::Usage() {
  return "usage: restaurant [flags]\n"
         "  --headless            no window, no audio device\n"
         "  --autoplay            the bot plays (it steers the joystick)\n"
         "  --seconds N           stop after N game seconds\n"
         "  --speed X             game seconds per real second (default 1); headless, 0 = as fast as the machine goes\n"
         "  --seed N              seeds the game's random numbers (headless frames are a fixed 1/60 s)\n"
         "  --data-dir DIR        where the save file and preferences live (default: the app's data folder)\n"
         "  --fresh               start a new game: the folder's save is replaced\n"
         "  --dev                 window: the settings panel also shows the developer controls (test ads,\n"
         "                        saving a recording)\n"
         "  --check               check physics pairs, volumes and stations every step; log each disagreement\n"
         "                        (and save the recording so far to the data folder when one begins)\n"
         "  --summary-json FILE   headless or replay: write the run's summary as JSON\n"
         "  --scene FILE          play another level file (default scenes/restaurant.json)\n"
         "  --frames N            window: stop after N frames (with --screenshot: render N frames, default 60)\n"
         "  --screenshot FILE     window: render --frames N frames (default 60) and save a PNG\n"
         "  --record FILE         write a recording of the whole session to FILE (window: F9 or the settings\n"
         "                        panel's button saves the session so far to the data folder)\n"
         "  --replay FILE         play a recording again, in the window at its pace times --speed, or with\n"
         "                        --headless as fast as the machine goes; stops where it differs\n"
         "  --size WxH            window: its width and height in screen points (default: the size it was left\n"
         "                        at, else 1280x720; always fitted to the screen)\n"
         "  --portrait            window: a phone held upright, 720x1280\n"
         "  --help                this text\n";
}

}  // namespace app
