#pragma once
// Reading the game's own JSON files (save game, preferences, levels) with reasons a person
// can read: a damaged file may hold a token of many megabytes, and no message quotes it
// whole.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class JsonDocument {
public:
  enum class DuplicateKeys {
    LastWins,  // as most JSON readers do
    Refused,   // for files people write by hand, where a second key hides the first
  };

  // The document in `text`. On failure nullopt, with `reason` saying where and why, at
  // most a few hundred bytes: "not valid JSON (parse error at line 3, column 14: ...)",
  // or "the key 'x' appears twice in one object".
  static std::optional<nlohmann::json> Parse(std::string_view text, std::string& reason,
                                             DuplicateKeys duplicates = DuplicateKeys::LastWins);

  // `text` if it has at most `maxBytes` bytes; otherwise its beginning (two thirds) and its
  // end with " ... " between them, cut between whole UTF-8 characters.
  static std::string Excerpt(std::string_view text, std::size_t maxBytes);

  // A name from a file, fit for one line of a message: cut like Excerpt to `maxBytes`, then
  // control bytes (NUL, escape, line breaks) and bytes that are not UTF-8 written as \xNN,
  // so that nothing in a file ends, breaks or recolours the line.
  static std::string Printable(std::string_view text, std::size_t maxBytes);
};

}  // namespace eng
