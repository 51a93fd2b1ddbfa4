#include "server/datagram_sender.h"

#include <enet/enet.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/uio.h>

namespace server {
namespace {

// sendmmsg takes at most UIO_MAXIOV datagrams a call; a smaller bite keeps the arrays in cache.
constexpr size_t kDatagramsPerCall = 256;

thread_local DatagramSender* t_capture = nullptr;

size_t LaneOf(const sockaddr_in& to, size_t lanes) {
    const uint64_t key = uint64_t(to.sin_addr.s_addr) << 16 | to.sin_port;
    return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) % lanes;
}

} // namespace

DatagramSender::Capture::Capture(DatagramSender* sender) : m_previous(t_capture) {
    t_capture = sender;
}

DatagramSender::Capture::~Capture() {
    t_capture = m_previous;
}

DatagramSender::DatagramSender(int socket, int threads, const std::vector<int>& cpus) : m_socket(socket) {
    for (int i = 0; i < std::max(threads, 1); ++i) {
        auto lane = std::make_unique<Lane>();
        Lane& l = *lane;
        l.thread = std::thread([this, &l] { Run(l); });
        pthread_setname_np(l.thread.native_handle(), "arena-send");
        if (!cpus.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpus[size_t(i) % cpus.size()], &set);
            if (pthread_setaffinity_np(l.thread.native_handle(), sizeof set, &set) != 0) {
                std::fprintf(stderr, "arena-server: cannot pin a send thread to CPU %d; it runs unpinned\n",
                             cpus[size_t(i) % cpus.size()]);
            }
        }
        m_lanes.push_back(std::move(lane));
    }
}

DatagramSender::~DatagramSender() {
    Handoff();
    for (auto& lane : m_lanes) {
        {
            std::lock_guard lock(lane->mutex);
            lane->stopping = true;
        }
        lane->cv.notify_all();
        lane->thread.join();
    }
}

DatagramSender* DatagramSender::Capturing(int socket) {
    return t_capture && t_capture->m_socket == socket ? t_capture : nullptr;
}

void DatagramSender::Add(const sockaddr_in& to, const iovec* pieces, size_t count) {
    Batch& batch = m_lanes[LaneOf(to, m_lanes.size())]->filling;
    const size_t offset = batch.bytes.size();
    for (size_t i = 0; i < count; ++i) {
        const auto* data = static_cast<const uint8_t*>(pieces[i].iov_base);
        batch.bytes.insert(batch.bytes.end(), data, data + pieces[i].iov_len);
    }
    batch.datagrams.push_back({offset, batch.bytes.size() - offset, to});
    ++m_captured;
}

void DatagramSender::Handoff() {
    for (auto& lane : m_lanes) {
        if (lane->filling.datagrams.empty()) {
            continue;
        }
        std::unique_lock lock(lane->mutex);
        if (lane->hasQueued) {
            m_stats.waits.fetch_add(1, std::memory_order_relaxed);
            lane->cv.wait(lock, [&] { return !lane->hasQueued; });
        }
        if (lane->busy) {
            m_stats.queued.fetch_add(1, std::memory_order_relaxed);
            std::swap(lane->filling, lane->queued);
            lane->hasQueued = true;
        } else {
            std::swap(lane->filling, lane->sending);
            lane->busy = true;
        }
        lock.unlock();
        lane->cv.notify_all();
        // What the lane thread sent before is this tick's empty batch, its capacity kept.
        lane->filling.bytes.clear();
        lane->filling.datagrams.clear();
    }
}

void DatagramSender::Run(Lane& lane) {
    std::unique_lock lock(lane.mutex);
    for (;;) {
        lane.cv.wait(lock, [&] { return lane.busy || lane.stopping; });
        if (!lane.busy) {
            return;
        }
        lock.unlock();
        SendBatch(lane);
        lock.lock();
        if (lane.hasQueued) {
            // Straight on to the queued hand-off, still busy: no wait for the room thread's next tick.
            std::swap(lane.sending, lane.queued);
            lane.hasQueued = false;
        } else {
            lane.busy = false;
        }
        lane.cv.notify_all();
    }
}

void DatagramSender::SendBatch(Lane& lane) {
    const Batch& batch = lane.sending;
    const size_t n = batch.datagrams.size();
    lane.messages.resize(std::min(n, kDatagramsPerCall));
    lane.pieces.resize(lane.messages.size());
    lane.to.resize(lane.messages.size());
    for (size_t first = 0; first < n;) {
        const size_t count = std::min(n - first, kDatagramsPerCall);
        for (size_t i = 0; i < count; ++i) {
            const Batch::Datagram& d = batch.datagrams[first + i];
            lane.to[i] = d.to;
            lane.pieces[i] = iovec{const_cast<uint8_t*>(batch.bytes.data()) + d.offset, d.length};
            mmsghdr& m = lane.messages[i];
            m = mmsghdr{};
            m.msg_hdr.msg_name = &lane.to[i];
            m.msg_hdr.msg_namelen = sizeof(sockaddr_in);
            m.msg_hdr.msg_iov = &lane.pieces[i];
            m.msg_hdr.msg_iovlen = 1;
        }
        for (size_t done = 0; done < count;) {
            const int sent = sendmmsg(m_socket, lane.messages.data() + done, unsigned(count - done), MSG_NOSIGNAL);
            if (sent > 0) {
                done += size_t(sent);
                m_stats.datagrams.fetch_add(uint64_t(sent), std::memory_order_relaxed);
            } else if (sent < 0 && errno == EINTR) {
                continue;
            } else {
                // The first datagram left failed (a full buffer, an unreachable address): lost, as UDP loses
                // datagrams; ENet resends what was reliable.
                ++done;
                m_stats.dropped.fetch_add(1, std::memory_order_relaxed);
            }
        }
        first += count;
    }
}

} // namespace server

// ENet sends every datagram through this one function of its socket layer. The service defines it here so that a
// capturing room thread's datagrams go to the send threads; every other ENet host of the process (the game's own
// client beside an embedded service) is passed on to ENet's own. Calls from inside ENet reach this definition by
// the dynamic linker's usual interposition; should a build of ENet ever bind them internally, EnetServer notices
// that nothing was captured and the room thread simply goes on sending, as without send threads.
extern "C" int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                                size_t bufferCount) {
    if (server::DatagramSender* sender = server::DatagramSender::Capturing(socket); sender && address) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = ENET_HOST_TO_NET_16(address->port);
        to.sin_addr.s_addr = address->host;
        // On Unix an ENetBuffer is laid out as an iovec; ENet's own send hands it to sendmsg as one.
        static_assert(sizeof(ENetBuffer) == sizeof(iovec) &&
                      offsetof(ENetBuffer, dataLength) == offsetof(iovec, iov_len));
        const auto* pieces = reinterpret_cast<const iovec*>(buffers);
        sender->Add(to, pieces, bufferCount);
        size_t total = 0;
        for (size_t i = 0; i < bufferCount; ++i) {
            total += pieces[i].iov_len;
        }
        return int(total);
    }
    using Send = int (*)(ENetSocket, const ENetAddress*, const ENetBuffer*, size_t);
    static const Send enetOwn = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "enet_socket_send"));
    if (!enetOwn) {
        std::fprintf(stderr, "arena-server: ENet's enet_socket_send is not loaded: %s\n", dlerror());
        std::abort();
    }
    return enetOwn(socket, address, buffers, bufferCount);
}
