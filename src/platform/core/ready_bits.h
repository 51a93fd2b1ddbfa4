#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// One bit per entry of an update list: the entry is due (live, started and not held). The frame finds the next due
/// entry a 64-entry word at a time, so the hundreds of pooled components waiting inactive cost nearly
/// nothing, and it reads the word afresh after every call, so a call that enables or disables a later
/// entry is seen at once.
class ReadyBits {
public:
    /// Entries from `size` on are dropped; new entries start not due.
    void Resize(size_t size) {
        m_words.resize((size + 63) / 64, 0);
        if (const size_t tail = size % 64; tail != 0) {
            m_words.back() &= (uint64_t(1) << tail) - 1;
        }
    }
    void Set(size_t i, bool due) {
        const uint64_t bit = uint64_t(1) << (i % 64);
        uint64_t& word = m_words[i / 64];
        word = due ? word | bit : word & ~bit;
    }
    bool Get(size_t i) const { return (m_words[i / 64] >> (i % 64)) & 1; }
    /// The first due entry at `from` or after it and before `end`, or `end` when none is.
    size_t Next(size_t from, size_t end) const {
        while (from < end) {
            const uint64_t rest = m_words[from / 64] >> (from % 64);
            if (rest != 0) {
                const size_t due = from + size_t(std::countr_zero(rest));
                return due < end ? due : end;
            }
            from = (from / 64 + 1) * 64;
        }
        return end;
    }

private:
    std::vector<uint64_t> m_words;
};

} // namespace engine
