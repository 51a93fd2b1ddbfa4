#pragma once

// Runs the real headless runner as a child process and keeps what it printed.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace apptest {

struct SimRun {
    int exitCode = -1;
    std::string output; ///< standard output and error together
};

/// Runs a shell command line (standard error joined to standard output).
inline SimRun RunCommand(const std::string& line) {
    SimRun run;
    const std::string command = "(" + line + ") 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        run.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline SimRun RunSim(const std::string& args) {
    return RunCommand(std::string(ARENA_SIM) + " " + args);
}

} // namespace apptest
