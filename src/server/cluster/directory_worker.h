#pragma once

#include "server/cluster/cluster_config.h"
#include "server/cluster/directory_records.h"
#include "server/cluster/redis_link.h"
#include "server/service_output.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server::cluster {

/// What the room thread asks of the directory.
struct DirectoryRequest {
    enum class Kind { Claim, Publish, Withdraw };
    Kind kind = Kind::Publish;
    PeerId peer = 0; ///< Claim: who the room is for
    RoomRecord room; ///< Claim and Withdraw: only the name
};

struct ClaimAnswer {
    PeerId peer = 0;
    std::string name;
    bool granted = false;
};

/// What the directory learnt for the room thread since it last asked.
struct DirectoryUpdate {
    std::vector<ClaimAnswer> claims;
    std::map<std::string, std::optional<NodeRoom>> rooms; ///< other nodes' rooms, latest state; none: gone
    std::optional<std::vector<NodeRecord>> nodes;         ///< the live nodes, this one too, when they were reread
};

/// The directory's own thread: every Redis command of the node runs here, so a slow or absent Redis never holds
/// the room thread. It renews this node's keys every beat, claims names, writes and announces room changes, keeps
/// the view of the other nodes and their rooms, and registers everything again whenever the link comes back.
class DirectoryWorker {
public:
    explicit DirectoryWorker(ClusterDef def);
    ~DirectoryWorker();
    DirectoryWorker(const DirectoryWorker&) = delete;
    DirectoryWorker& operator=(const DirectoryWorker&) = delete;

    void Start();
    /// Takes this node's keys out of the directory (when Redis answers) and ends the thread.
    void Stop();

    // ---- the room thread's side ----
    void Post(DirectoryRequest request);
    DirectoryUpdate TakeUpdate();
    void SetLoad(size_t rooms, size_t peers);
    bool linked() const { return m_linked; }
    /// Other live nodes and their rooms as last seen.
    size_t otherNodes() const { return m_otherNodes; }

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    bool Link();
    void Unlink();
    void Register();
    void Beat();
    void ReadNodes();
    void ReadRooms();
    /// Reads `names` in batches and calls `each` for every key that still exists; false when the link failed.
    bool ReadValues(const std::vector<std::string>& names,
                    const std::function<void(const std::string&, std::string_view)>& each);
    /// Hands the room thread the live nodes as they stand.
    void ShareNodes();
    void Handle(const DirectoryRequest& request);
    bool Renew(const RoomRecord& room);
    void Release(const std::string& name);
    void ReadChannel();
    void OnNews(std::string_view payload);
    void SetRemote(const std::string& name, std::optional<NodeRoom> room);
    bool KnowsNode(const std::string& node);
    void Garbage(const std::string& key, const std::string& why);
    void Wait(Clock::time_point until);
    std::string NodeJson();
    static std::vector<std::string> ScanKeys(RedisLink& link, const std::string& pattern);

    ClusterDef m_def;
    std::string m_ttlMs;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_wake = -1; ///< eventfd the room thread pokes after posting

    std::mutex m_mutex; ///< guards the two mailboxes
    std::vector<DirectoryRequest> m_inbox;
    DirectoryUpdate m_outbox;

    std::atomic<size_t> m_rooms{0}, m_peers{0};
    std::atomic<bool> m_linked{false};
    std::atomic<size_t> m_otherNodes{0};

    // Only the worker's thread touches these.
    RedisLink m_commands, m_channel;
    std::map<std::string, RoomRecord> m_own;            ///< this node's rooms, as last published
    std::set<std::string> m_heldElsewhere;              ///< own rooms whose name another node holds
    std::map<std::string, NodeRecord> m_nodes;          ///< live nodes, this one too
    std::unordered_map<std::string, NodeRoom> m_remote; ///< other nodes' rooms by name
    std::set<std::string> m_reported;                   ///< garbage keys already logged once
    uint64_t m_cpuUs = 0;
    Clock::time_point m_cpuAt{};
    double m_cpu = 0.0;
};

} // namespace server::cluster
