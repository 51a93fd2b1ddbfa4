/*
 * Writes numbers and strings as little-endian bytes and reads them back, using shifts so the
 * layout does not depend on the host's byte order. Reads advance one shared position through Take,
 * and a failure is sticky: later reads return zeros or empty strings without moving on. Strings
 * travel behind a 16-bit byte count, which is checked against the caller's limit before the bytes
 * are taken.
 */
#include "platform/net/wire/wire_buffer.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace net {

void WireWriter::U16(uint16_t v) {
    m_out.push_back(uint8_t(v));
    m_out.push_back(uint8_t(v >> 8));
}

void WireWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        m_out.push_back(uint8_t(v >> (8 * i)));
    }
}

void WireWriter::U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        m_out.push_back(uint8_t(v >> (8 * i)));
    }
}

void WireWriter::F32(float v) {
    U32(std::bit_cast<uint32_t>(v));
}

void WireWriter::Str(std::string_view s) {
    U16(uint16_t(s.size()));
    m_out.insert(m_out.end(), s.begin(), s.end());
}

bool WireReader::Take(size_t n, const uint8_t*& at) {
    // Compares with the bytes left instead of computing m_pos + n, which a large n could overflow;
    // m_pos never passes the end, so the subtraction cannot wrap.
    if (!m_ok || m_bytes.size() - m_pos < n) {
        m_ok = false;
        return false;
    }
    at = m_bytes.data() + m_pos;
    m_pos += n;
    return true;
}

uint8_t WireReader::U8() {
    const uint8_t* p = nullptr;
    return Take(1, p) ? p[0] : 0;
}

uint16_t WireReader::U16() {
    const uint8_t* p = nullptr;
    return Take(2, p) ? uint16_t(p[0] | (p[1] << 8)) : 0;
}

uint32_t WireReader::U32() {
    const uint8_t* p = nullptr;
    if (!Take(4, p)) {
        return 0;
    }
    // Each byte is widened first: promoted to int, a top byte of 0x80 or more would shift into the
    // sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t WireReader::U64() {
    const uint64_t low = U32();
    const uint64_t high = U32();
    return low | (high << 32);
}

float WireReader::F32() {
    const float v = std::bit_cast<float>(U32());
    if (!std::isfinite(v)) {
        m_ok = false;
        return 0.0f;
    }
    return v;
}

std::string WireReader::Str(size_t maxBytes) {
    const uint16_t n = U16();
    if (n > maxBytes) {
        m_ok = false;
        return {};
    }
    const uint8_t* p = nullptr;
    if (!Take(n, p)) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(p), n);
}

uint16_t WireReader::Count(size_t max) {
    const uint16_t n = U16();
    if (n > max) {
        m_ok = false;
        return 0;
    }
    return n;
}

} // namespace net
