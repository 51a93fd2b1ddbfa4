/*
 * Writes lines through a C stream and keeps the first error until the file is closed. Write and
 * Close both record failures through Remember, and Open clears the stored error only once the
 * previous file is closed and the new one is open.
 */
#include "platform/core/line_file.h"

#include <cerrno>
#include <cstring>

namespace engine {

LineFile::~LineFile() {
    std::string ignored;
    Close(ignored);
}

bool LineFile::Open(const std::string& path, Mode mode, bool flushEachLine, std::string& error) {
    std::string ignored;
    Close(ignored);
    std::FILE* f = std::fopen(path.c_str(), mode == Mode::Append ? "a" : "w");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    m_file = f;
    m_path = path;
    m_flushEachLine = flushEachLine;
    m_failure = 0;
    return true;
}

void LineFile::Remember() {
    if (m_failure == 0) {
        // EIO stands in when errno is 0, because a stored 0 would read as no failure.
        m_failure = errno ? errno : EIO;
    }
}

bool LineFile::Write(std::string_view line) {
    if (!m_file) {
        return false;
    }
    if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size() || std::fputc('\n', m_file) == EOF ||
        (m_flushEachLine && std::fflush(m_file) != 0)) {
        Remember();
    }
    // Answers for the whole file so far: after one failure later lines are still attempted but
    // return false.
    return m_failure == 0;
}

bool LineFile::Close(std::string& error) {
    if (!m_file) {
        return true;
    }
    // Buffered lines fail only here, on the last flush or the close.
    if (std::fflush(m_file) != 0 || std::ferror(m_file)) {
        Remember();
    }
    if (std::fclose(m_file) != 0) {
        Remember();
    }
    m_file = nullptr;
    if (m_failure != 0) {
        error = "lines lost writing " + m_path + ": " + std::strerror(m_failure);
        return false;
    }
    return true;
}

} // namespace engine
