/*
 * Encodes an RGB image to PNG in memory and, in WritePng, puts the finished bytes into a file in
 * one write. Encoding comes first, so the file is opened only once there is something to put in
 * it.
 */
#include "platform/render/png_writer.h"

#include "platform/core/assert.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// The one translation unit that holds stb_image_write's code.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace engine {

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
    ENGINE_ASSERT(width > 0 && height > 0, "an image has at least one pixel");
    ENGINE_ASSERT(rgb.size() == size_t(width) * size_t(height) * 3, "rgb holds width x height x 3 bytes");
    std::vector<uint8_t> png;
    // stb takes a plain function pointer, so the lambda captures nothing and gets the vector
    // through `context`. It appends, as the data may arrive in several pieces.
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    const int written = stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3);
    ENGINE_ASSERT(written != 0, "stb_image_write encodes any RGB image");
    return png;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error) {
    const std::vector<uint8_t> png = EncodePng(width, height, rgb);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot open " + path + " for writing: " + std::strerror(errno);
        return false;
    }
    // A full disk shows only on the last flush or the close, so both are checked.
    bool ok = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // The call stands before `&& ok` so that it runs even after a short write; the close below
    // does the same, which releases the file either way.
    ok = std::fflush(file) == 0 && ok;
    // Kept now because fclose may change errno.
    const int savedErrno = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(savedErrno ? savedErrno : errno);
        return false;
    }
    return true;
}

} // namespace engine
