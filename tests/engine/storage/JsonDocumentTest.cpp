#include "engine/storage/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::JsonDocument;

TEST(JsonDocumentTest, ReasonsSayWhereTheTextStopsBeingJsonAndQuoteLittleOfIt) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const Case cases[] = {
      {"", "not valid JSON (parse error at line 1, column 1: syntax error while parsing value - unexpected end of input"},
      {"{\"a\": 1,\n \"b\": NaN}", "not valid JSON (parse error at line 2, column 7: syntax error while parsing value - "
                                   "invalid literal"},
      {"[1e999]", "not valid JSON (number overflow parsing '1e999')"},
  };
  for (const Case& c : cases) {
    std::string reason;
    EXPECT_FALSE(JsonDocument::Parse(c.text, reason));
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
  }
  // A token of megabytes is cut in the middle: the start of the message and its end stay.
  std::string reason;
  EXPECT_FALSE(JsonDocument::Parse("[\"" + std::string(5'000'000, 'x'), reason));
  EXPECT_LE(reason.size(), 260u);
  EXPECT_EQ(reason.rfind("not valid JSON (parse error at line 1, column 5000003: syntax error", 0), 0u) << reason;
  EXPECT_NE(reason.find("last read: '\"xxx"), std::string::npos) << reason;
  EXPECT_NE(reason.find("xxx ... xxx"), std::string::npos) << reason;
  EXPECT_EQ(reason.substr(reason.size() - 5), "xxx')") << reason;
}

TEST(JsonDocumentTest, AKeyGivenTwiceIsRefusedOnlyWhenAsked) {
  const std::string text = R"({"a": {"x": 1, "y": {"x": 2}}, "b": [{"k": 1}, {"k": 2}], "b": 3})";
  std::string reason;
  const auto lastWins = JsonDocument::Parse(text, reason);
  ASSERT_TRUE(lastWins) << reason;
  EXPECT_EQ((*lastWins)["b"], 3);

  EXPECT_FALSE(JsonDocument::Parse(text, reason, JsonDocument::DuplicateKeys::Refused));
  EXPECT_EQ(reason, "the key 'b' appears twice in one object");
  // The same key in different objects, nested or side by side, is no duplicate.
  const auto apart = JsonDocument::Parse(R"({"a": {"a": {"a": 1}}, "l": [{"a": 1}, {"a": 2}]})", reason,
                                         JsonDocument::DuplicateKeys::Refused);
  EXPECT_TRUE(apart) << reason;
  // A syntax error is reported as such, wherever the duplicate check stops.
  EXPECT_FALSE(JsonDocument::Parse(R"({"a": 1, "b": })", reason, JsonDocument::DuplicateKeys::Refused));
  EXPECT_EQ(reason.rfind("not valid JSON (", 0), 0u) << reason;
}

TEST(JsonDocumentTest, ExcerptsKeepWholeCharacters) {
  EXPECT_EQ(JsonDocument::Excerpt("short", 10), "short");
  EXPECT_EQ(JsonDocument::Excerpt("0123456789abcdefghij", 15), "012345 ... ghij");
  // "é" is two bytes: a cut never falls between them.
  const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  const std::string cut = JsonDocument::Excerpt(accents, 12);
  EXPECT_EQ(cut, "\xC3\xA9\xC3\xA9 ... \xC3\xA9") << cut;
}

TEST(JsonDocumentTest, PrintableNamesHoldNothingThatEndsOrGarblesALine) {
  const struct {
    std::string name, printed;
  } cases[] = {
      {"Grill", "Grill"},
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},
      {std::string("Gr\0ill", 6), "Gr\\x00ill"},
      {"\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
      {"two\nlines\r", "two\\x0Alines\\x0D"},
      {"\x7F", "\\x7F"},
      {"half \xC3", "half \\xC3"},        // a character cut short
      {"lone \xA9 byte", "lone \\xA9 byte"},  // a continuation byte on its own
      {"\xC0\xAF", "\\xC0\\xAF"},         // an overlong form
  };
  for (const auto& c : cases) EXPECT_EQ(JsonDocument::Printable(c.name, 120), c.printed);
  EXPECT_EQ(JsonDocument::Printable(std::string(1000, 'x'), 120).size(), 120u);
}

}  // namespace
