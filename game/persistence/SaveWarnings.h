#pragma once
// What a load says about the records of a saved game that it passes over: names from the
// file cut and escaped for a message, and the first few records named one by one, the
// rest counted in one line.
#include "engine/core/Log.h"
#include "engine/storage/JsonDocument.h"

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace game {

// A name from the save file, fit for a message.
inline std::string Shown(const std::string& name) {
  constexpr std::size_t kLongestName = 120;  // names from the file are cut to this length
  return eng::JsonDocument::Printable(name, kLongestName);
}

// Warnings about records of one kind ("machine", "pay point") that are passed over: the
// first few one by one, then, when it goes, a line that counts the rest.
class PassedOver {
public:
  explicit PassedOver(const char* kind) : kind_(kind) {}
  ~PassedOver() {
    if (uncounted_ > 0) eng::Log::Warning("{} more {} records of the saved game are passed over.", uncounted_, kind_);
  }
  PassedOver(const PassedOver&) = delete;
  PassedOver& operator=(const PassedOver&) = delete;

  // `text` is a format of `args`, made only for the records that are named.
  template <class... Args>
  void Warn(std::string_view text, const Args&... args) {
    if (named_ < kNamedRecords) {
      ++named_;
      eng::Log::Warning(fmt::format(fmt::runtime(text), args...));
    } else {
      ++uncounted_;
    }
  }

private:
  static constexpr int kNamedRecords = 5;

  const char* kind_;
  int named_ = 0;
  int uncounted_ = 0;
};

}  // namespace game
