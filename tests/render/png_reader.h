#pragma once

// Reads back the PNGs the game writes (8-bit RGB, stored deflate blocks), checking every checksum on the
// way, so the tests see exactly the pixels that were written.

#include "platform/render/png_writer.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_png {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    std::string error; ///< empty when the image decoded
};

inline uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline Image Decode(const std::vector<uint8_t>& png) {
    Image img;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin())) {
        img.error = "no PNG signature";
        return img;
    }
    std::vector<uint8_t> z;
    for (size_t pos = 8; pos + 12 <= png.size();) {
        const uint32_t length = U32(&png[pos]);
        if (pos + 12 + length > png.size()) {
            img.error = "chunk runs past the end";
            return img;
        }
        const std::string type(png.begin() + long(pos) + 4, png.begin() + long(pos) + 8);
        const uint8_t* body = &png[pos + 8];
        if (engine::Crc32(&png[pos + 4], length + 4) != U32(body + length)) {
            img.error = "bad CRC in " + type;
            return img;
        }
        if (type == "IHDR") {
            img.width = int(U32(body));
            img.height = int(U32(body + 4));
            if (body[8] != 8 || body[9] != 2) {
                img.error = "not 8-bit RGB";
                return img;
            }
        } else if (type == "IDAT") {
            z.insert(z.end(), body, body + length);
        } else if (type == "IEND") {
            break;
        }
        pos += 12 + length;
    }
    if (z.size() < 6 || (z[0] * 256 + z[1]) % 31 != 0) {
        img.error = "bad zlib header";
        return img;
    }
    std::vector<uint8_t> raw;
    size_t p = 2;
    for (bool last = false; !last;) {
        if (p + 5 > z.size() || (z[p] & 0x06) != 0) {
            img.error = "not a stored block";
            return img;
        }
        last = z[p] & 1;
        const uint16_t len = uint16_t(z[p + 1] | z[p + 2] << 8);
        const uint16_t nlen = uint16_t(z[p + 3] | z[p + 4] << 8);
        if (uint16_t(~len) != nlen || p + 5 + len > z.size()) {
            img.error = "bad stored block length";
            return img;
        }
        raw.insert(raw.end(), z.begin() + long(p) + 5, z.begin() + long(p) + 5 + len);
        p += 5 + len;
    }
    if (p + 4 > z.size() || engine::Adler32(raw.data(), raw.size()) != U32(&z[p])) {
        img.error = "bad Adler-32";
        return img;
    }
    const size_t row = size_t(img.width) * 3;
    if (raw.size() != (row + 1) * size_t(img.height)) {
        img.error = "wrong amount of pixel data";
        return img;
    }
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* line = &raw[size_t(y) * (row + 1)];
        if (line[0] != 0) {
            img.error = "unexpected scanline filter";
            return img;
        }
        img.rgb.insert(img.rgb.end(), line + 1, line + 1 + row);
    }
    return img;
}

inline Image Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Image img;
        img.error = "cannot open " + path;
        return img;
    }
    return Decode(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {}));
}

} // namespace testing_png
