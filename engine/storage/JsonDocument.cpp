#include "engine/storage/JsonDocument.h"

#include <fmt/format.h>

#include <set>
#include <vector>

namespace eng {
namespace {

constexpr std::size_t kLongestReason = 240;
constexpr std::size_t kLongestKey = 60;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string_view WithoutTag(std::string_view what) {
  if (!what.empty() && what.front() == '[') {
    const std::size_t end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return what;
}

std::string NotJson(const nlohmann::json::exception& e) {
  return fmt::format("not valid JSON ({})", JsonDocument::Excerpt(WithoutTag(e.what()), kLongestReason));
}

// Reads a document for its keys alone and stops at the first key that an object holds
// twice, or at the first syntax error.
class KeyChecker final : public nlohmann::json_sax<nlohmann::json> {
public:
  std::string duplicate;
  std::string syntaxError;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    openObjects_.emplace_back();
    return true;
  }
  bool key(string_t& name) override {
    if (openObjects_.back().insert(name).second) return true;
    duplicate = name;
    return false;
  }
  bool end_object() override {
    openObjects_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    syntaxError = NotJson(e);
    return false;
  }

private:
  // The keys seen so far in each object that is open, innermost last.
  std::vector<std::set<std::string>> openObjects_;
};

}  // namespace

std::string JsonDocument::Excerpt(std::string_view text, std::size_t maxBytes) {
  constexpr std::string_view kGap = " ... ";
  if (text.size() <= maxBytes) return std::string(text);
  const std::size_t keep = maxBytes > kGap.size() ? maxBytes - kGap.size() : 0;
  // Messages say what is wrong at their start: it gets the larger part.
  std::size_t headEnd = keep * 2 / 3;
  while (headEnd > 0 && IsContinuationByte(text[headEnd])) --headEnd;
  std::size_t tailStart = text.size() - (keep - keep * 2 / 3);
  while (tailStart < text.size() && IsContinuationByte(text[tailStart])) ++tailStart;
  std::string out(text.substr(0, headEnd));
  out += kGap;
  out += text.substr(tailStart);
  return out;
}

std::string JsonDocument::Printable(std::string_view text, std::size_t maxBytes) {
  const std::string cut = Excerpt(text, maxBytes);
  std::string out;
  out.reserve(cut.size());
  for (std::size_t i = 0; i < cut.size();) {
    const auto byte = static_cast<unsigned char>(cut[i]);
    // The length of the UTF-8 sequence that starts here (0: not the start of one).
    const std::size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 && byte >= 0xC2 ? 2 : (byte & 0xF0) == 0xE0 ? 3
                               : (byte & 0xF8) == 0xF0 && byte <= 0xF4 ? 4 : 0;
    bool whole = length > 0 && i + length <= cut.size();
    for (std::size_t k = 1; whole && k < length; ++k) whole = IsContinuationByte(cut[i + k]);
    if (!whole || byte < 0x20 || byte == 0x7F) {
      out += fmt::format("\\x{:02X}", byte);
      ++i;
    } else {
      out.append(cut, i, length);
      i += length;
    }
  }
  return out;
}

std::optional<nlohmann::json> JsonDocument::Parse(std::string_view text, std::string& reason,
                                                  DuplicateKeys duplicates) {
  using Json = nlohmann::json;
  if (duplicates == DuplicateKeys::Refused) {
    // A first reading that only looks at the keys: it stops at the first one given twice.
    KeyChecker keys;
    Json::sax_parse(text.begin(), text.end(), &keys);
    if (!keys.duplicate.empty()) {
      reason = fmt::format("the key '{}' appears twice in one object", Printable(keys.duplicate, kLongestKey));
      return std::nullopt;
    }
    if (!keys.syntaxError.empty()) {
      reason = keys.syntaxError;
      return std::nullopt;
    }
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {  // syntax errors, and numbers too large for a double
    reason = NotJson(e);
    return std::nullopt;
  }
}

}  // namespace eng
