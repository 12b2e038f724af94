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

}  // namespace

std::string JsonDocument::Excerpt(std::string_view text, std::size_t maxBytes) {
  constexpr std::string_view kGap = " ... ";
  if (text.size() <= maxBytes) return std::string(text);
  const std::size_t keep = maxBytes > kGap.size() ? maxBytes - kGap.size() : 0;
  std::size_t headEnd = keep / 2;
  while (headEnd > 0 && IsContinuationByte(text[headEnd])) --headEnd;
  std::size_t tailStart = text.size() - (keep - keep / 2);
  while (tailStart < text.size() && IsContinuationByte(text[tailStart])) ++tailStart;
  std::string out(text.substr(0, headEnd));
  out += kGap;
  out += text.substr(tailStart);
  return out;
}

std::optional<nlohmann::json> JsonDocument::Parse(std::string_view text, std::string& reason,
                                                  DuplicateKeys duplicates) {
  using Json = nlohmann::json;
  // The keys seen so far in each object that is open, innermost last.
  std::vector<std::set<std::string, std::less<>>> openObjects;
  std::string duplicate;
  const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      openObjects.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      openObjects.pop_back();
    } else if (event == Json::parse_event_t::key && !openObjects.empty()) {
      const std::string& key = parsed.get_ref<const std::string&>();
      if (!openObjects.back().insert(key).second && duplicate.empty()) duplicate = key;
    }
    return true;
  };

  Json document;
  try {
    document = Json::parse(text.begin(), text.end(), duplicates == DuplicateKeys::Refused ? noteKeys : nullptr);
  } catch (const Json::exception& e) {  // syntax errors, and numbers too large for a double
    reason = fmt::format("not valid JSON ({})", Excerpt(WithoutTag(e.what()), kLongestReason));
    return std::nullopt;
  }
  if (!duplicate.empty()) {
    reason = fmt::format("the key '{}' appears twice in one object", Excerpt(duplicate, kLongestKey));
    return std::nullopt;
  }
  return document;
}

}  // namespace eng
