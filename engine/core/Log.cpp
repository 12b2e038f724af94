/*
 * Filters each line by one minimum level and hands what passes to one replaceable sink, both
 * shared by the whole program. LogCapture swaps in a sink of its own and puts the old sink and
 * level back when it ends, so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {
namespace {

void DefaultSink(LogLevel level, std::string_view text) {
  // A string_view need not end in a null, so the length is passed along with the pointer.
  std::fprintf(stderr, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(text.size()), text.data());
}

// A static inside a function is built on first use, so code that logs during static initialization
// finds a working sink.
Log::Sink& CurrentSink() {
  static Log::Sink sink = DefaultSink;
  return sink;
}

LogLevel& MinimumLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (!Enabled(level)) return;
  // An empty sink drops the line instead of throwing on the call.
  if (auto& sink = CurrentSink()) sink(level, text);
}

void Log::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

bool Log::Enabled(LogLevel level) { return static_cast<int>(level) >= static_cast<int>(MinimumLevel()); }

Log::Sink Log::SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

// The old level is read here, before the body lowers it to Info.
LogCapture::LogCapture() : previousLevel_(MinimumLevel()) {
  MinimumLevel() = LogLevel::Info;
  // The sink holds `this`, so the capture must stay at its address while installed.
  previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  Log::SetSink(std::move(previous_));
  MinimumLevel() = previousLevel_;
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& line : lines_) n += line.text == text;
  return n;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (const auto& line : lines_) n += line.level == level && line.text == text;
  return n;
}

int LogCapture::CountLevel(LogLevel level) const {
  int n = 0;
  for (const auto& line : lines_) n += line.level == level;
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& line : lines_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace eng
