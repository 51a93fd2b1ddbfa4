#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

/// A text file written one line at a time: the diagnostic log's copy and the match event log. A write
/// that fails (a full disk, /dev/full) is remembered, so the owner can say so instead of losing lines quietly.
class LineFile {
public:
    enum class Mode { Append, Truncate };

    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    /// Opens `path`, closing any file open before; false with `error` naming the path and the reason.
    /// With `flushEachLine` every line reaches the file at once (a diagnostic log survives a crash).
    bool Open(const std::string& path, Mode mode, bool flushEachLine, std::string& error);
    bool isOpen() const { return m_file != nullptr; }
    const std::string& path() const { return m_path; }

    /// Writes `line` and a newline. Returns false once any write to this file has failed.
    bool Write(std::string_view line);

    /// Flushes and closes. False, with `error` naming the path and the first failure, when any line was
    /// lost; true when nothing was open.
    bool Close(std::string& error);

private:
    void Remember();

    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_flushEachLine = false;
    int m_failure = 0; ///< errno of the first failed write; 0 while every write succeeded
};

} // namespace engine
