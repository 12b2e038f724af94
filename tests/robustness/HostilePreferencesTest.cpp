// Damaged and hostile preference files. A file that is not a set of settings gives one
// short warning, is kept as "preferences.json.bad", and the sound setting falls back to on
// (or keeps its stored value where the file still holds it whole); the next flush writes
// a sound file. Nothing crashes, hangs or takes long.
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/TempFolder.h"
#include "HostileText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace {

using hostile::kBigFileBytes;
using hostile::kDeepNesting;

constexpr const char* kKey = "SoundEnabled";

class HostilePreferences : public ::testing::Test {
protected:
  // Opens the store on `contents`; the sound setting as the game reads it (on when absent).
  int Open(const std::string& contents) {
    dir.Put("preferences.json", contents);
    log.Clear();
    eng::Preferences prefs(folder);
    const int sound = prefs.GetInt(kKey, 1);
    warnings = log.Lines();
    // The next toggle of the setting writes the file again, whole.
    prefs.SetInt(kKey, sound == 1 ? 0 : 1);
    EXPECT_TRUE(prefs.Flush());
    const nlohmann::json written = nlohmann::json::parse(dir.Contents("preferences.json"), nullptr, false);
    EXPECT_TRUE(written.is_object() && written.contains(kKey) && written[kKey] == (sound == 1 ? 0 : 1))
        << dir.Contents("preferences.json").substr(0, 300);
    return sound;
  }

  // The file was refused for `reason`, kept whole, and the setting fell back to `sound`.
  void ExpectRefused(const std::string& contents, const std::string& reason, int sound = 1) {
    EXPECT_EQ(Open(contents), sound);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, eng::LogLevel::Warning);
    hostile::ExpectReadableMessage(warnings[0].text, reason);
    EXPECT_NE(warnings[0].text.find("preferences.json.bad"), std::string::npos) << warnings[0].text.substr(0, 300);
    const std::string kept = dir.Contents("preferences.json.bad");
    EXPECT_EQ(kept.size(), contents.size());
    EXPECT_TRUE(kept == contents) << "the kept copy differs from the damaged file";
    std::filesystem::remove(dir.Path() / "preferences.json.bad");  // so that the next refusal is kept there too
  }

  void ExpectLoaded(const std::string& contents, int sound) {
    EXPECT_EQ(Open(contents), sound);
    EXPECT_TRUE(warnings.empty()) << warnings[0].text.substr(0, 300);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "preferences.json.bad"));
  }

  TempFolder dir;
  eng::DataFolder folder{dir.Path()};
  eng::LogCapture log;
  std::vector<eng::LogLine> warnings;
};

struct Refused {
  const char* name;
  std::function<std::string()> contents;
  const char* reason;
  int sound;  // what the setting reads afterwards
};

void PrintTo(const Refused& r, std::ostream* out) { *out << r.name; }

class RefusedPreferences : public HostilePreferences, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedPreferences, WarnOnceKeepTheFileAndFallBack) {
  ExpectRefused(GetParam().contents(), GetParam().reason, GetParam().sound);
}

std::string Settings(const std::string& value) { return R"({"SoundEnabled": )" + value + "}"; }

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedPreferences,
    ::testing::Values(
        Refused{"Empty", [] { return std::string(); }, "is empty", 1},
        Refused{"Whitespace", [] { return std::string("\n\n"); }, "is not valid JSON", 1},
        Refused{"Text", [] { return std::string("SoundEnabled=0"); }, "is not valid JSON (at byte 1)", 1},
        Refused{"ZeroBytes", [] { return std::string(64, '\0'); }, "is not valid JSON", 1},
        Refused{"NaN", [] { return Settings("NaN"); }, "is not valid JSON", 1},
        Refused{"Infinity", [] { return Settings("-Infinity"); }, "is not valid JSON", 1},
        Refused{"OverflowsADouble", [] { return Settings("1e400"); }, "is not valid JSON", 1},
        // Wrong types: the bad entry is dropped, the others stay.
        Refused{"Array", [] { return std::string("[0]"); }, "holds an array, not an object", 1},
        Refused{"Null", [] { return std::string("null"); }, "holds null, not an object", 1},
        Refused{"ValueText", [] { return Settings(R"("0")"); }, "'SoundEnabled' (a string, not an integer)", 1},
        Refused{"ValueBoolean", [] { return Settings("false"); }, "'SoundEnabled' (a boolean, not an integer)", 1},
        Refused{"ValueFraction", [] { return Settings("0.5"); }, "'SoundEnabled' (0.5, not an integer)", 1},
        Refused{"OtherEntryBad", [] { return std::string(R"({"Music": [1], "SoundEnabled": 0})"); },
                "'Music' (an array, not an integer)", 0},
        // Numbers beyond 32 bits.
        Refused{"Above32Bits", [] { return Settings("2147483648"); }, "outside the 32-bit range", 1},
        Refused{"Below32Bits", [] { return Settings("-2147483649"); }, "outside the 32-bit range", 1},
        Refused{"Above64Bits", [] { return Settings("18446744073709551616"); }, "not an integer", 1},
        // Deep nesting.
        Refused{"ValueNestedDeep", [] { return Settings(hostile::NestedArrays(kDeepNesting)); },
                "'SoundEnabled' (an array, not an integer)", 1},
        Refused{"OtherNestedDeep", [] { return R"({"SoundEnabled": 0, "Other": )" + hostile::NestedObjects(kDeepNesting) + "}"; },
                "'Other' (an object, not an integer)", 0},
        Refused{"NestingNeverCloses", [] { return R"({"SoundEnabled": )" + std::string(kDeepNesting, '['); },
                "is not valid JSON", 1},
        // Many bad entries, or one with a long name, in a file of settings size.
        Refused{"ManyBadEntries",
                [] {
                  std::string text = R"({"SoundEnabled": 0)";
                  for (int i = 0; i < 20'000; ++i) text += ", \"k" + std::to_string(i) + "\": null";
                  return text + "}";
                },
                "and 19995 more", 0},
        Refused{"LongBadKey", [] { return hostile::Padded(R"({"SoundEnabled": 0, ")", 'k', 500'000, R"(": "on"})"); },
                "(a string, not an integer)", 0},
        // 50 MB files, readable or not.
        Refused{"BigUnclosedString", [] { return hostile::Padded(R"({"SoundEnabled": ")", '1', kBigFileBytes, ""); },
                "more than a settings file can hold", 1},
        Refused{"BigNumber", [] { return hostile::Padded(R"({"SoundEnabled": )", '1', kBigFileBytes, "}"); },
                "more than a settings file can hold", 1},
        Refused{"BigValid",
                [] {
                  std::string text = R"({"SoundEnabled": 0)";
                  for (int i = 0; text.size() < kBigFileBytes; ++i) text += ", \"k" + std::to_string(i) + "\": 1";
                  return text + "}";
                },
                "more than a settings file can hold", 1},
        Refused{"BigPadding", [] { return hostile::Padded("", ' ', kBigFileBytes, Settings("0")); },
                "more than a settings file can hold", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostilePreferences, AFileCutShortAtAnyByteIsRefused) {
  {
    eng::Preferences prefs(folder);
    prefs.SetInt(kKey, 0);
    ASSERT_TRUE(prefs.Flush());
  }
  const std::string file = dir.Contents("preferences.json");
  const size_t lastMeaningful = file.find_last_not_of(" \n\r\t");
  for (size_t length = 0; length < file.size() && !HasFailure(); ++length) {
    SCOPED_TRACE(::testing::Message() << "cut after " << length << " of " << file.size() << " bytes");
    if (length <= lastMeaningful) {
      ExpectRefused(file.substr(0, length), length == 0 ? "is empty" : "is not valid JSON");
    } else {
      std::filesystem::remove(dir.Path() / "preferences.json.bad");
      ExpectLoaded(file.substr(0, length), 0);
    }
  }
}

TEST_F(HostilePreferences, OddButReadableFilesLoad) {
  // A key given twice: the later one counts, as in every JSON reader.
  ExpectLoaded(R"({"SoundEnabled": 1, "SoundEnabled": 0})", 0);
  // Settings the game does not know are kept for whoever wrote them.
  ExpectLoaded(R"({"Music": 7, "SoundEnabled": 0, "Volume": -2147483648})", 0);
  {
    eng::Preferences prefs(folder);
    EXPECT_EQ(prefs.GetInt("Music", 0), 7);
  }
  // Any stored number other than 1 is read as it is; the game takes it for off.
  ExpectLoaded(Settings("-1"), -1);
  ExpectLoaded(Settings("2147483647"), 2147483647);
}

// What is at the file's place is not a file, or far too large to read: one warning at
// once, the default setting, and nothing read into memory.
TEST_F(HostilePreferences, NoFileOrAHugeOneIsRefusedBeforeItIsRead) {
  using Hostile = TempFolder::Hostile;
  const struct {
    Hostile kind;
    const char* reason;
    bool setAside;
  } cases[] = {
      {Hostile::Fifo, "not a regular file", false},
      {Hostile::DevZero, "not a regular file", false},
      {Hostile::SparseGiB, "more than a settings file can hold", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    dir.PutHostile("preferences.json", c.kind);
    log.Clear();
    {
      eng::Preferences prefs(folder);
      EXPECT_EQ(prefs.GetInt(kKey, 1), 1);
      ASSERT_EQ(log.Lines().size(), 1u);
      hostile::ExpectReadableMessage(log.Lines()[0].text, c.reason);
      EXPECT_EQ(log.Lines()[0].text.find("preferences.json.bad") != std::string::npos, c.setAside) << log.Lines()[0].text;
      prefs.SetInt(kKey, 0);
      EXPECT_TRUE(prefs.Flush());
    }
    EXPECT_EQ(dir.Contents("preferences.json"), "{\n  \"SoundEnabled\": 0\n}\n");
    EXPECT_EQ(std::filesystem::exists(dir.Path() / "preferences.json.bad"), c.setAside);
    std::filesystem::remove(dir.Path() / "preferences.json.bad");
  }
}

}  // namespace
