#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace server::cluster {

struct ReplyFree {
    void operator()(redisReply* reply) const;
};
using RedisReply = std::unique_ptr<redisReply, ReplyFree>;

/// One blocking connection to Redis with timeouts, so a Redis that stalls costs the directory's thread at most the
/// timeout. Any failure closes the connection; the caller reconnects.
class RedisLink {
public:
    RedisLink() = default;
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    bool Connect(const std::string& host, uint16_t port, int timeoutMs, std::string& error);
    void Close();
    bool connected() const { return m_context != nullptr; }
    /// What went wrong last, for the log.
    const std::string& error() const { return m_error; }

    /// One command of binary-safe arguments; null (and the link closed) on a failure of the connection. A reply
    /// of Redis's error type is returned as it is.
    RedisReply Command(const std::vector<std::string_view>& args);
    /// Pipelining: queue commands, then read their replies in order.
    void Append(const std::vector<std::string_view>& args);
    RedisReply Next();

    /// For a subscribed connection: the socket to wait on, and the messages that arrived (nothing blocks once the
    /// socket is readable). False when the connection failed.
    int fd() const;
    bool ReadArrived(std::vector<RedisReply>& out);

private:
    void Fail();

    redisContext* m_context = nullptr;
    std::string m_error;
};

/// The reply's string (status, string or error); empty for anything else.
std::string_view ReplyText(const redisReply* reply);
bool IsError(const redisReply* reply);
bool IsNil(const redisReply* reply);

} // namespace server::cluster
