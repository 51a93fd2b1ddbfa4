#pragma once

// The programs of an online match as child processes: the room service on a free port and headless peers,
// each writing its output and event log to files of the test's own directory.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pvptest {

namespace fs = std::filesystem;

class Process {
public:
    Process(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err) : m_out(out) {
        m_pid = fork();
        if (m_pid == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            std::vector<char*> args;
            for (const std::string& a : argv) {
                args.push_back(const_cast<char*>(a.c_str()));
            }
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            Wait(5.0);
        }
    }

    void Kill(int signal) { kill(m_pid, signal); }

    /// The exit code, or none when it has not ended within `seconds` (or ended by a signal: -signal).
    std::optional<int> Wait(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!m_exited) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
                break;
            }
            if (std::chrono::steady_clock::now() > until) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_code;
    }

    std::string Output() const { return ReadFile(m_out); }

    /// The last line of standard output as JSON; null when it is not.
    nlohmann::json Summary() const {
        std::istringstream in(Output());
        std::string line, last;
        while (std::getline(in, line)) {
            if (!line.empty()) {
                last = line;
            }
        }
        return nlohmann::json::parse(last, nullptr, false);
    }

    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_code = 0;
    fs::path m_out;
};

/// Waits until `path` contains `text`; false after `seconds`.
inline bool WaitForText(const fs::path& path, const std::string& text, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Process::ReadFile(path).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

/// Every event of a JSON-lines event log.
inline std::vector<nlohmann::json> Events(const fs::path& log) {
    std::vector<nlohmann::json> out;
    std::istringstream in(Process::ReadFile(log));
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (e.is_object()) {
            out.push_back(std::move(e));
        }
    }
    return out;
}

/// A room service on a free loopback port, and a directory for everybody's files.
class Room {
public:
    explicit Room(const std::string& name)
        : dir(fs::temp_directory_path() / ("arena-pvp-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        server = std::make_unique<Process>(std::vector<std::string>{ARENA_SERVER, "--bind", "127.0.0.1", "--port", "0"},
                                           dir / "server.out", dir / "server.err");
        WaitForText(dir / "server.out", "listening on", 10.0);
        const std::string out = Process::ReadFile(dir / "server.out");
        const size_t colon = out.find(':', out.find("listening on"));
        if (colon != std::string::npos) {
            port = std::atoi(out.c_str() + colon + 1);
        }
    }
    ~Room() {
        server.reset();
        if (!::testing::Test::HasFailure()) {
            fs::remove_all(dir);
        }
    }

    /// A peer `name` with its own log; `args` choose the room and anything else.
    std::unique_ptr<Process> Peer(const std::string& name, std::vector<std::string> args) {
        std::vector<std::string> argv = {ARENA_SIM,
                                         "--mode",
                                         "pvp",
                                         "--server",
                                         "127.0.0.1:" + std::to_string(port),
                                         "--name",
                                         name,
                                         "--log",
                                         (dir / (name + ".log")).string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Process>(argv, dir / (name + ".out"), dir / (name + ".err"));
    }

    fs::path Log(const std::string& name) const { return dir / (name + ".log"); }
    /// The peer's diagnostics, written as they happen (the event log is written at the end).
    fs::path Diagnostics(const std::string& name) const { return dir / (name + ".err"); }

    fs::path dir;
    int port = 0;
    std::unique_ptr<Process> server;
};

} // namespace pvptest
