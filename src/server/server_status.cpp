/*
 * Builds the status line by comparing the service's running totals with a snapshot taken at the
 * previous call. Messages, datagrams and CPU time are shown as rates over that interval, while
 * refusals, disconnects, filtered datagrams and errors are totals since the start. Since a call
 * also moves the snapshot forward, two callers sharing one object would shorten each other's
 * intervals.
 */
#include "server/server_status.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace server {
namespace {

// A steady clock despite the name: its origin means nothing, but differences survive a change of
// the system time.
uint64_t WallUs() {
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Counts the whole process, send threads included, so the percentages built from it can pass 100
// on several cores.
void CpuUs(uint64_t& user, uint64_t& sys) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    user = uint64_t(usage.ru_utime.tv_sec) * 1'000'000 + uint64_t(usage.ru_utime.tv_usec);
    sys = uint64_t(usage.ru_stime.tv_sec) * 1'000'000 + uint64_t(usage.ru_stime.tv_usec);
}

} // namespace

ServerStatus::ServerStatus() : m_lastWallUs(WallUs()) {
    CpuUs(m_lastUserUs, m_lastSysUs);
}

std::string ServerStatus::Line(const EnetServer& server) {
    const RoomService& service = server.service();
    const ServiceStats& stats = service.stats();
    const uint64_t wall = WallUs();
    uint64_t user = 0, sys = 0;
    CpuUs(user, sys);
    // At least one microsecond, so two calls in the same instant do not divide by zero. As an
    // example, 500 messages over 2,000,000 us give 500 * 1e6 / 2e6 = 250 a second.
    const double span = std::max<double>(1.0, double(wall - m_lastWallUs));
    // Kept at 32 bits so that the difference below survives the counter wrapping: from 4294967290
    // to 10 it comes out as 16.
    const uint32_t datagrams = server.datagramsOut();
    char head[256];
    std::snprintf(head, sizeof head,
                  "status: rooms %zu, peers %zu, in %.0f/s, out %.0f/s in %.0f datagrams/s, cpu %.1f%% user %.1f%% sys",
                  service.roomCount(), service.peerCount(), double(stats.messagesIn - m_lastIn) * 1e6 / span,
                  double(stats.deliveriesOut - m_lastOut) * 1e6 / span,
                  double(uint32_t(datagrams - m_lastDatagrams)) * 1e6 / span,
                  double(user - m_lastUserUs) * 100.0 / span, double(sys - m_lastSysUs) * 100.0 / span);
    std::string line = head;
    line += ", refused " + std::to_string(stats.refusals);
    if (stats.refusals > 0) {
        line += " (";
        bool first = true;
        for (size_t i = 0; i < stats.byReason.size(); ++i) {
            if (stats.byReason[i] > 0) {
                line +=
                    (first ? "" : " ") + std::string(ToString(Refusal(i))) + " " + std::to_string(stats.byReason[i]);
                first = false;
            }
        }
        line += ")";
        // Peer number 0 stands for no peer, so the clause is left out then.
        if (const PeerId worst = service.WorstPeer()) {
            const PeerState* p = service.peer(worst);
            line +=
                ", most by peer " + std::to_string(worst) + " " + p->address + " (" + std::to_string(p->refusals) + ")";
        }
    }
    line += ", abuse disconnects " + std::to_string(stats.abuseDisconnects);
    line += ", filtered " + std::to_string(server.transportStats().datagramsFiltered);
    line += ", service errors " + std::to_string(server.transportStats().serviceErrors);
    // The snapshot takes the same clock, CPU and datagram samples the line was built from, so time
    // spent formatting falls into the next interval.
    m_lastWallUs = wall;
    m_lastUserUs = user;
    m_lastSysUs = sys;
    m_lastIn = stats.messagesIn;
    m_lastOut = stats.deliveriesOut;
    m_lastDatagrams = datagrams;
    return line;
}

} // namespace server
