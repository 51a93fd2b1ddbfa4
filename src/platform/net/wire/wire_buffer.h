#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace net {

/// Appends little-endian values to a byte vector. Lengths of strings and arrays are u16 counts written by the
/// caller's encoder; the writer itself never fails.
class WireWriter {
public:
    explicit WireWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void U8(uint8_t v) { m_out.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float v);
    /// u16 byte count, then the bytes; the encoder keeps strings within the protocol's bounds.
    void Str(std::string_view s);

private:
    std::vector<uint8_t>& m_out;
};

/// Reads little-endian values from a byte span. A read past the end, a string longer than its bound or a
/// non-finite float marks the reader failed and returns a zero value; the decoder checks `ok()` once at the end.
class WireReader {
public:
    explicit WireReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    int32_t I32() { return int32_t(U32()); }
    /// Finite values only: NaN or infinity fails the reader.
    float F32();
    /// A string of at most `maxBytes` bytes.
    std::string Str(size_t maxBytes);
    /// A count of at most `max` items.
    uint16_t Count(size_t max);

    void Fail() { m_ok = false; }
    bool ok() const { return m_ok; }
    /// Every byte was read and nothing failed.
    bool done() const { return m_ok && m_pos == m_bytes.size(); }
    size_t remaining() const { return m_bytes.size() - m_pos; }

private:
    bool Take(size_t n, const uint8_t*& at);

    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_ok = true;
};

} // namespace net
