#pragma once

// Reads back the PNGs the game writes (stb_image), so the tests see exactly the pixels that were written.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_png {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    std::string error; ///< empty when the image decoded
};

/// Decodes a PNG file image as 8-bit RGB.
Image Decode(const std::vector<uint8_t>& png);
/// Decodes the PNG file at `path`.
Image Load(const std::string& path);

} // namespace testing_png
