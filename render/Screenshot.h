#pragma once
// Writing a rendered picture to a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// `rgba` holds width x height pixels, top row first. False with `error` set when the file
// cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace render
