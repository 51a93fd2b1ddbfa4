#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Encodes an 8-bit RGB image as a PNG file image (stb_image_write). `rgb` holds width x height x 3 bytes,
/// top row first.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

/// Writes EncodePng's bytes to `path`. False, with `error` naming the path and the reason, when the file
/// cannot be opened or any byte of it fails to reach the disk.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error);

} // namespace engine
