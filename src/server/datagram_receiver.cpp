#include "server/datagram_receiver.h"

#include <enet/enet.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace server {
namespace {

thread_local DatagramReceiver* t_reading = nullptr;

} // namespace

DatagramReceiver::Scope::Scope(DatagramReceiver* receiver) : m_previous(t_reading) {
    t_reading = receiver;
}

DatagramReceiver::Scope::~Scope() {
    t_reading = m_previous;
}

DatagramReceiver::DatagramReceiver(int socket) : m_socket(socket), m_bytes(kSlots * kSlotBytes) {}

DatagramReceiver* DatagramReceiver::Reading(int socket) {
    return t_reading && t_reading->m_socket == socket ? t_reading : nullptr;
}

bool DatagramReceiver::Fill(bool& error) {
    error = false;
    for (size_t i = 0; i < kSlots; ++i) {
        m_pieces[i] = iovec{m_bytes.data() + i * kSlotBytes, kSlotBytes};
        mmsghdr& m = m_messages[i];
        m = mmsghdr{};
        m.msg_hdr.msg_name = &m_from[i];
        m.msg_hdr.msg_namelen = sizeof(sockaddr_in);
        m.msg_hdr.msg_iov = &m_pieces[i];
        m.msg_hdr.msg_iovlen = 1;
    }
    for (;;) {
        const int got = recvmmsg(m_socket, m_messages.data(), unsigned(kSlots), MSG_DONTWAIT, nullptr);
        if (got > 0) {
            m_next = 0;
            m_count = size_t(got);
            ++m_batches;
            m_datagrams += uint64_t(got);
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        error = got < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
        return false;
    }
}

int DatagramReceiver::Receive(ENetAddress* from, const iovec* pieces, size_t count) {
    for (;;) {
        if (!pending()) {
            bool error = false;
            if (!Fill(error)) {
                return error ? -1 : 0;
            }
        }
        const size_t slot = m_next++;
        const mmsghdr& m = m_messages[slot];
        size_t room = 0;
        for (size_t i = 0; i < count; ++i) {
            room += pieces[i].iov_len;
        }
        if ((m.msg_hdr.msg_flags & MSG_TRUNC) != 0 || m.msg_len > room) {
            ++m_oversized;
            continue;
        }
        const uint8_t* data = m_bytes.data() + slot * kSlotBytes;
        size_t left = m.msg_len;
        for (size_t i = 0; i < count && left > 0; ++i) {
            const size_t n = std::min(left, pieces[i].iov_len);
            std::memcpy(pieces[i].iov_base, data, n);
            data += n;
            left -= n;
        }
        if (from) {
            from->host = m_from[slot].sin_addr.s_addr;
            from->port = ENET_NET_TO_HOST_16(m_from[slot].sin_port);
        }
        return int(m.msg_len);
    }
}

} // namespace server

// ENet reads every datagram through this one function of its socket layer, one a call. The service defines it
// here, as it does the send, so that the room thread's reads of the service's socket come from a recvmmsg
// read-ahead; every other ENet host of the process is passed on to ENet's own. Should a build of ENet bind its
// calls internally, this is never reached and ENet reads as it always did: slower, never wrong.
extern "C" int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t bufferCount) {
    if (server::DatagramReceiver* receiver = server::DatagramReceiver::Reading(socket)) {
        // On Unix an ENetBuffer is laid out as an iovec (ENet's own read hands it to recvmsg as one).
        static_assert(sizeof(ENetBuffer) == sizeof(iovec) &&
                      offsetof(ENetBuffer, dataLength) == offsetof(iovec, iov_len));
        return receiver->Receive(address, reinterpret_cast<const iovec*>(buffers), bufferCount);
    }
    using Receive = int (*)(ENetSocket, ENetAddress*, ENetBuffer*, size_t);
    static const Receive enetOwn = reinterpret_cast<Receive>(dlsym(RTLD_NEXT, "enet_socket_receive"));
    if (!enetOwn) {
        std::fprintf(stderr, "arena-server: ENet's enet_socket_receive is not loaded: %s\n", dlerror());
        std::abort();
    }
    return enetOwn(socket, address, buffers, bufferCount);
}
