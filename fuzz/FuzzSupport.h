#pragma once
// What the fuzz targets share: a scratch folder for the files they feed in, a log that
// counts instead of printing, and a check that stops the run with a message.
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzz {

// A fresh folder for this process (in memory where the system offers one, so that the
// flushes to storage cost nothing), removed when the process ends normally.
std::filesystem::path ScratchFolder(std::string_view target);

void WriteFile(const std::filesystem::path& path, std::string_view contents);
// The whole file; empty when it is missing.
std::string ReadFile(const std::filesystem::path& path);
std::string ReadSourceFile(std::string_view relativePath);

// Takes over the log: lines are counted by level, the last error and warning kept.
class QuietLog {
public:
  QuietLog();
  void Clear();
  int Errors() const { return errors_; }
  int Warnings() const { return warnings_; }
  const std::string& LastError() const { return lastError_; }

private:
  int errors_ = 0;
  int warnings_ = 0;
  std::string lastError_;
};

// Ends the run (a finding for the fuzzer) when `condition` is false.
void Require(bool condition, std::string_view what);

}  // namespace fuzz
