#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <vector>

typedef struct _ENetAddress ENetAddress;

namespace server {

/// Reads the service's socket in bulk for ENet, which asks for one datagram a call. While a Scope is open on the
/// room thread, ENet's reads of this socket are served from a read-ahead that one recvmmsg fills; every other
/// socket or thread goes to ENet's own read. Datagrams read ahead stay here until ENet asks for them, whichever
/// tick that is, so none is lost; the room thread must not wait on the socket while `pending()`.
class DatagramReceiver {
public:
    explicit DatagramReceiver(int socket);
    DatagramReceiver(const DatagramReceiver&) = delete;
    DatagramReceiver& operator=(const DatagramReceiver&) = delete;

    /// While one lives, the calling thread's ENet reads on this receiver's socket come from the read-ahead.
    class Scope {
    public:
        explicit Scope(DatagramReceiver* receiver);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DatagramReceiver* m_previous;
    };

    /// Datagrams read from the socket that ENet has not had yet.
    bool pending() const { return m_next < m_count; }
    /// recvmmsg calls that brought datagrams, and the datagrams they brought (the ratio is the batching won).
    uint64_t batches() const { return m_batches; }
    uint64_t datagrams() const { return m_datagrams; }
    /// Datagrams longer than ENet's largest, which no client sends: dropped here, and reading goes on.
    uint64_t oversized() const { return m_oversized; }

    /// The receiver reading `socket` on the calling thread; nullptr when none is.
    static DatagramReceiver* Reading(int socket);
    /// ENet's read: the next datagram into `pieces`, its length; 0 when the socket is empty, -1 on an error.
    int Receive(ENetAddress* from, const iovec* pieces, size_t count);

private:
    // A slot holds ENet's largest datagram; the kernel writes only what arrives, so the untouched rest costs no
    // cache.
    static constexpr size_t kSlots = 64;
    static constexpr size_t kSlotBytes = 4096;

    /// Reads what the socket holds, up to kSlots; false when it holds nothing, with `error` set on a real error.
    bool Fill(bool& error);

    int m_socket;
    std::vector<uint8_t> m_bytes;
    std::array<mmsghdr, kSlots> m_messages{};
    std::array<iovec, kSlots> m_pieces{};
    std::array<sockaddr_in, kSlots> m_from{};
    size_t m_next = 0;
    size_t m_count = 0;
    uint64_t m_batches = 0;
    uint64_t m_datagrams = 0;
    uint64_t m_oversized = 0;
};

} // namespace server
