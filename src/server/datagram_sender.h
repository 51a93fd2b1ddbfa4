#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <thread>
#include <vector>

namespace server {

/// Counters of the send threads, read by the room thread for the status line.
struct SendStats {
    std::atomic<uint64_t> datagrams{0}; ///< handed to the kernel
    std::atomic<uint64_t> dropped{0};   ///< refused by the kernel (a full buffer or a route error), as UDP loses them
    std::atomic<uint64_t> queued{0};    ///< hand-offs queued behind the one their send thread was sending
    std::atomic<uint64_t> waits{0};     ///< hand-offs that waited, with one queued already
};

/// Takes the kernel's per-datagram cost off the room thread. ENet stays on the room thread, whole: while a
/// Capture is open there, what ENet sends on the host's socket is copied into a lane instead, and at the end of
/// the tick Handoff gives each lane to its thread, which sends it with sendmmsg. Only the socket, which the kernel
/// makes safe to share, is touched by two threads. One peer's datagrams always take the same lane, so they leave
/// in the order ENet made them.
class DatagramSender {
public:
    /// `cpus`: the CPUs the threads run on, one each in turn; empty: wherever the process may run.
    DatagramSender(int socket, int threads, const std::vector<int>& cpus);
    /// Sends what is still waiting, then stops the threads.
    ~DatagramSender();
    DatagramSender(const DatagramSender&) = delete;
    DatagramSender& operator=(const DatagramSender&) = delete;

    /// While one lives, the calling thread's ENet sends on this sender's socket go to the lanes.
    class Capture {
    public:
        explicit Capture(DatagramSender* sender);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

    private:
        DatagramSender* m_previous;
    };

    /// Gives every lane's datagrams so far to its thread. A lane whose thread is still sending the last hand-off
    /// queues them, and its thread goes on to them the moment it is done, so one send thread that lost its CPU for
    /// a moment holds up its own peers and not the room thread. Only a lane with one hand-off queued already makes
    /// the room thread wait: a room thread that outruns its senders thereby makes longer ticks and fuller
    /// datagrams, rather than a queue that grows.
    void Handoff();

    /// Datagrams ENet handed over since the start; stays 0 when ENet bypasses the capture.
    uint64_t captured() const { return m_captured; }
    const SendStats& stats() const { return m_stats; }

    /// The sender capturing `socket` on the calling thread; nullptr when none is.
    static DatagramSender* Capturing(int socket);
    /// Copies one datagram, in pieces, into its lane (ENet's send, while captured).
    void Add(const sockaddr_in& to, const iovec* pieces, size_t count);

private:
    struct Batch {
        std::vector<uint8_t> bytes;
        struct Datagram {
            size_t offset, length;
            sockaddr_in to;
        };
        std::vector<Datagram> datagrams;
    };
    struct Lane {
        Batch filling; ///< the room thread's
        Batch queued;  ///< handed over while the lane thread was busy; its next, while `hasQueued`
        Batch sending; ///< the lane thread's while `busy`
        std::mutex mutex;
        std::condition_variable cv;
        bool busy = false;
        bool hasQueued = false;
        bool stopping = false;
        std::thread thread;
        // The lane thread's sendmmsg arrays, kept from batch to batch.
        std::vector<mmsghdr> messages;
        std::vector<iovec> pieces;
        std::vector<sockaddr_in> to;
    };

    void Run(Lane& lane);
    void SendBatch(Lane& lane);

    int m_socket;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    uint64_t m_captured = 0;
    SendStats m_stats;
};

} // namespace server
