/*
 * Turns PNG bytes into RGB pixels through stb_image; Load only reads the file and hands its bytes
 * to Decode, and both report failure through the image's error text.
 */
#include "render/png_reader.h"

#include <fstream>
#include <iterator>

// The one translation unit of the render tests that holds stb_image's code.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace testing_png {

Image Decode(const std::vector<uint8_t>& png) {
    Image img;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(png.data(), int(png.size()), &img.width, &img.height, &channels, 3);
    if (!pixels) {
        img.error = stbi_failure_reason();
        return img;
    }
    // stb_image reports the file's own channel count here, although 3 were asked for, so a grey or
    // RGBA file is flagged even as its converted pixels are kept.
    if (channels != 3) {
        img.error = "not an RGB image (" + std::to_string(channels) + " channels)";
    }
    img.rgb.assign(pixels, pixels + size_t(img.width) * size_t(img.height) * 3);
    stbi_image_free(pixels);
    return img;
}

Image Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Image img;
        img.error = "cannot open " + path;
        return img;
    }
    return Decode(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}));
}

} // namespace testing_png
