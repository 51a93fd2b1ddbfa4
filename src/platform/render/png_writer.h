#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Encodes an 8-bit RGB image as a PNG file image: one IDAT of stored (uncompressed) deflate blocks, so no
/// compression library is needed. `rgb` holds width x height x 3 bytes, top row first.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

/// Writes EncodePng's bytes to `path`. False, with `error` set, when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& error);

/// CRC-32 (ISO 3309, as PNG chunks use) and Adler-32 (as zlib streams end with), exposed for tests.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

} // namespace engine
