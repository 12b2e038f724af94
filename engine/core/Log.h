#pragma once
// The game's diagnostic log: three levels, fixed texts, and a sink that tests can swap
// for a capture to read back what was written.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  template <class... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    if (Enabled(LogLevel::Info)) Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, std::string_view text);
  // Lines below this level are dropped before they reach the sink.
  static void SetMinimumLevel(LogLevel level);
  static bool Enabled(LogLevel level);
  // Replaces the sink; returns the previous one. The default sink writes to stderr.
  static Sink SetSink(Sink sink);
  static const char* LevelName(LogLevel level);
};

// Collects every line written while it lives (all levels), then restores the old sink.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Number of lines with exactly this text (and level, when given).
  int Count(std::string_view text) const;
  int Count(LogLevel level, std::string_view text) const;
  int CountLevel(LogLevel level) const;
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

private:
  std::vector<LogLine> lines_;
  Log::Sink previous_;
  LogLevel previousLevel_;
};

}  // namespace eng
