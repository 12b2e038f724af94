/*
 * Gives fuzz targets a scratch directory, file helpers, a counting log and an aborting check. The
 * folder path lives in one process-wide pointer that the exit handler reads, so a target calls
 * ScratchFolder once, before writing. A failed check aborts, which skips that handler and leaves
 * the folder on disk.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fuzz {
namespace {

std::filesystem::path* scratch = nullptr;

void RemoveScratch() {
  std::error_code ec;
  // With an error code, a failed removal does not throw out of the exit handler.
  if (scratch) std::filesystem::remove_all(*scratch, ec);
}

}  // namespace

std::filesystem::path ScratchFolder(std::string_view target) {
  std::error_code ec;
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
    base = std::filesystem::temp_directory_path();
  // The process id keeps parallel runs of one target apart.
  scratch = new std::filesystem::path(base / ("restaurant-fuzz-" + std::string(target) + "-" + std::to_string(::getpid())));
  // A killed run may have left a folder under a reused process id.
  std::filesystem::remove_all(*scratch, ec);
  std::filesystem::create_directories(*scratch);
  std::atexit(RemoveScratch);
  return *scratch;
}

void WriteFile(const std::filesystem::path& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  Require(static_cast<bool>(out), "the fuzz input could not be written");
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadSourceFile(std::string_view relativePath) {
  const std::filesystem::path path = std::filesystem::path(RESTAURANT_SOURCE_DIR) / relativePath;
  Require(std::filesystem::exists(path), "a seed file of the fuzz target is missing");
  return ReadFile(path);
}

QuietLog::QuietLog() {
  eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
  // The sink holds this object's address, so the object must live as long as logging goes on.
  eng::Log::SetSink([this](eng::LogLevel level, std::string_view text) {
    if (level == eng::LogLevel::Error) {
      ++errors_;
      lastError_ = std::string(text.substr(0, 2000));
    } else if (level == eng::LogLevel::Warning) {
      ++warnings_;
    }
  });
}

void QuietLog::Clear() {
  errors_ = warnings_ = 0;
  lastError_.clear();
}

void Require(bool condition, std::string_view what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzz
