/*
 * Checks a picture's dimensions against its bytes, then hands it to stb_image_write.
 */
#include "render/Screenshot.h"

#include <stb_image_write.h>

namespace render {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
  // The size_t casts keep the product out of int arithmetic; 2 x 3 pixels need exactly 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "no picture to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace render
