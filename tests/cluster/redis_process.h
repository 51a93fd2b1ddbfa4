/*
 * Runs a private redis-server for a test and opens connections to it. The constructor chooses a
 * port, Start launches the server there and returns once it answers, and Stop kills it. The port
 * stays the same for the life of the object, so nodes find a restarted server at the address they
 * already have. Only one child is tracked, so a second Start has to follow a Stop.
 */
#pragma once

#include "server/cluster/redis_link.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <memory>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// A redis-server of the test's own on a free loopback port, with persistence off, stopped with the test.
class RedisProcess {
public:
    // Looks in three fixed directories and not in PATH. ClusterTest::SetUp skips the test when the
    // result is empty.
    static std::string Binary() {
        for (const char* dir : {"/usr/bin", "/usr/local/bin", "/usr/sbin"}) {
            const std::string path = std::string(dir) + "/redis-server";
            if (access(path.c_str(), X_OK) == 0) {
                return path;
            }
        }
        return {};
    }

    RedisProcess() : m_port(FreeTcpPort()) {}
    ~RedisProcess() { Stop(); }

    uint16_t port() const { return m_port; }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(m_port); }

    /// Starts it (again, on the same port) and waits until it answers.
    bool Start() {
        const std::string binary = Binary();
        const std::string port = std::to_string(m_port);
        const char* argv[] = {binary.c_str(), "--port", port.c_str(), "--bind", "127.0.0.1",  "--save",  "",
                              "--appendonly", "no",     "--dir",      "/tmp",   "--loglevel", "warning", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&m_pid, binary.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            // A failed posix_spawn leaves the pid unspecified, so it is reset to keep Stop from
            // signalling some other process.
            m_pid = 0;
            return false;
        }
        // The process exists before it listens, so a new link is tried about every 20 ms, for up
        // to 5 s. A PONG is asked for because an open port alone does not show that commands are
        // served.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            server::cluster::RedisLink link;
            std::string error;
            if (link.Connect("127.0.0.1", m_port, 200, error)) {
                server::cluster::RedisReply pong = link.Command({"PING"});
                if (pong && server::cluster::ReplyText(pong.get()) == "PONG") {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            // Reaping also makes sure the process is gone, and its port with it, before Start uses
            // that port again. With m_pid at 0, the destructor's Stop after an explicit one does
            // nothing.
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }

    /// A connection of the test's own, to look at or spoil what the nodes keep.
    std::unique_ptr<server::cluster::RedisLink> Link() const {
        auto link = std::make_unique<server::cluster::RedisLink>();
        std::string error;
        link->Connect("127.0.0.1", m_port, 1000, error);
        return link;
    }

    // Port 0 lets the kernel choose, and getsockname tells which port it was. The socket is closed
    // so that redis-server can bind the port itself.
    static uint16_t FreeTcpPort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        return ntohs(address.sin_port);
    }

private:
    uint16_t m_port;
    pid_t m_pid = 0;
};
