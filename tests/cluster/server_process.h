/*
 * Launches the server binary as a child process and gathers what it prints, so tests can check its
 * messages, its exit code and its sudden death. Output moves from the pipe into m_output only
 * while WaitFor or Wait is running, so output() shows just what has been read so far. The
 * destructor kills and reaps the child if the test has not done so, and m_exited keeps a reaped
 * pid from being signalled or waited for again.
 */
#pragma once

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// `arena-server` as a process of its own, its stdout and stderr read through one pipe.
class ServerProcess {
public:
    /// `env` entries ("NAME=value") are added to the test's environment, less ARENA_CLUSTER_SECRET.
    ServerProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        std::vector<std::string> argStore{ARENA_SERVER_BIN};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into the strings of argStore, so that vector must be complete by now and
        // stay untouched until the spawn. The same holds for envp and envStore.
        for (std::string& a : argStore) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e) {
            // An inherited secret would make the tests for a missing one depend on the shell they
            // run from.
            if (std::string(*e).rfind("ARENA_CLUSTER_SECRET=", 0) != 0) {
                envStore.emplace_back(*e);
            }
        }
        envStore.insert(envStore.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (std::string& e : envStore) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            m_pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to close its copy of the write end; while it is open, reading never meets
        // the end of the output after the child has exited.
        close(fds[1]);
        m_out = fds[0];
    }
    ~ServerProcess() {
        Kill(SIGKILL);
        Wait();
        if (m_out >= 0) {
            close(m_out);
        }
    }

    /// Reads until the output holds `text` or `seconds` pass; true when it does.
    bool WaitFor(const std::string& text, double seconds = 5.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_output.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            // The time left is worked out anew each round, so a steady trickle of output cannot
            // stretch the limit. The whole of m_output is searched because the text may arrive
            // split over two reads.
            if (left <= 0 || !ReadSome(int(left))) {
                return m_output.find(text) != std::string::npos;
            }
        }
        return true;
    }
    void Kill(int signal) {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, signal);
        }
    }
    /// The exit code (-1 when killed by a signal); reads the rest of the output.
    int Wait() {
        if (m_pid > 0 && !m_exited) {
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_exited = true;
            m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // What the child wrote last may still be in the pipe after its exit. Reading goes on
            // until the end of the stream, or until 100 ms bring nothing.
            while (ReadSome(100)) {
            }
        }
        return m_code;
    }
    const std::string& output() const { return m_output; }

private:
    // Timeout, end of output and a read error all give false, as the callers simply stop reading
    // in each case.
    bool ReadSome(int timeoutMs) {
        pollfd fd{m_out, POLLIN, 0};
        if (m_out < 0 || poll(&fd, 1, timeoutMs) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = read(m_out, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        m_output.append(buffer, size_t(n));
        return true;
    }

    pid_t m_pid = 0;
    int m_out = -1;
    bool m_exited = false;
    int m_code = -1;
    std::string m_output;
};
