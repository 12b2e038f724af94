/*
 * Takes a picture by running this same executable again under xvfb-run with the shot flag. The
 * child's printed output comes back through a pipe and its picture through the PNG file, which is
 * decoded here into RGB bytes.
 */
#include "tests/render/ScreenshotRun.h"

#include <fmt/format.h>
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace render_test {

namespace {

// Makes one shell word: a quote inside closes the string, adds an escaped quote and reopens it, so
// it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out(1, '\'');
  for (char c : s) {
    if (c == '\'') out.append("'\\''");
    else out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

std::string SelfPath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

}  // namespace

std::string FindXvfbRun() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/xvfb-run";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

ShotResult Shoot(const std::string& scene, const std::string& png, int width, int height, int frames,
                 const std::string& extra) {
  ShotResult result;
  // A picture left from an earlier run would otherwise be read back as this one's when the child
  // writes nothing.
  std::filesystem::remove(png);
  // Joining stderr to stdout lets the retry check and the tests see error messages.
  const std::string command =
      fmt::format("{} -a -s '-screen 0 1280x720x24' {} {} {} {} {} {} {} {} 2>&1", FindXvfbRun(), Quote(SelfPath()), kShotFlag,
                  Quote(scene), Quote(png), width, height, frames, extra.empty() ? std::string() : Quote(extra));
  // xvfb-run's own troubles (a display that would not start, a temporary folder it could not
  // clean up while many runs start at once) are not the game's: such a run is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    // Only the last attempt's output is kept.
    result.output.clear();
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    const int status = pclose(pipe);
    // A child that did not exit normally reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (result.output.find("xvfb-run: error") == std::string::npos) break;
  }
  int w = 0, h = 0, channels = 0;
  // Asking for 3 channels fixes the buffer at w * h * 3 bytes whatever the file holds: 1280x720
  // gives 2,764,800.
  if (unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3)) {
    result.picture.width = w;
    result.picture.height = h;
    result.picture.rgb.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    stbi_image_free(pixels);
  }
  return result;
}

}  // namespace render_test
