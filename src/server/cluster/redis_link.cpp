/*
 * Wraps one blocking hiredis connection and owns its context. Commands are queued by Append and
 * answered by Next in the same order. A failure keeps its text in m_error and closes the
 * connection; from then on Append does nothing and Next returns null until Connect succeeds.
 */
#include "server/cluster/redis_link.h"

#include <hiredis/hiredis.h>

namespace server::cluster {

void ReplyFree::operator()(redisReply* reply) const {
    freeReplyObject(reply);
}

RedisLink::~RedisLink() {
    Close();
}

bool RedisLink::Connect(const std::string& host, uint16_t port, int timeoutMs, std::string& error) {
    Close();
    // 1500 ms becomes 1 s and 500000 us.
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    m_context = redisConnectWithTimeout(host.c_str(), port, timeout);
    // A failed connect usually still returns a context, which holds the reason and has to be
    // freed.
    if (!m_context || m_context->err) {
        m_error = m_context ? m_context->errstr : "out of memory";
        error = m_error;
        Close();
        return false;
    }
    // The connect timeout does not cover later reads and writes, so it is set again for those.
    redisSetTimeout(m_context, timeout);
    redisEnableKeepAlive(m_context);
    return true;
}

void RedisLink::Close() {
    if (m_context) {
        redisFree(m_context);
        m_context = nullptr;
    }
}

void RedisLink::Fail() {
    // Copied before Close, which frees the context that holds the text.
    m_error = m_context && m_context->err ? m_context->errstr : "no connection";
    Close();
}

namespace {

void Argv(const std::vector<std::string_view>& args, std::vector<const char*>& argv, std::vector<size_t>& lengths) {
    argv.clear();
    lengths.clear();
    for (std::string_view a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
}

} // namespace

// Replies to earlier Appends must be read first, or this returns one of them.
RedisReply RedisLink::Command(const std::vector<std::string_view>& args) {
    Append(args);
    return Next();
}

void RedisLink::Append(const std::vector<std::string_view>& args) {
    if (!m_context) {
        return;
    }
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    Argv(args, argv, lengths);
    // hiredis copies the arguments into its output buffer, so the views need to live only until
    // this returns.
    if (redisAppendCommandArgv(m_context, int(argv.size()), argv.data(), lengths.data()) != REDIS_OK) {
        Fail();
    }
}

RedisReply RedisLink::Next() {
    if (!m_context) {
        return nullptr;
    }
    void* reply = nullptr;
    // Sends whatever is queued, then waits for one reply. An error answered by Redis is still a
    // reply and leaves the link open.
    if (redisGetReply(m_context, &reply) != REDIS_OK || !reply) {
        Fail();
        return nullptr;
    }
    return RedisReply(static_cast<redisReply*>(reply));
}

int RedisLink::fd() const {
    return m_context ? m_context->fd : -1;
}

bool RedisLink::ReadArrived(std::vector<RedisReply>& out) {
    // Reads once and may block, so call it when poll reports the descriptor.
    if (!m_context || redisBufferRead(m_context) != REDIS_OK) {
        Fail();
        return false;
    }
    for (;;) {
        void* reply = nullptr;
        // Takes only complete replies; a half-arrived message stays in the reader for the next
        // call.
        if (redisGetReplyFromReader(m_context, &reply) != REDIS_OK) {
            Fail();
            return false;
        }
        if (!reply) {
            return true;
        }
        out.emplace_back(static_cast<redisReply*>(reply));
    }
}

// The view points into the reply and must not outlive it. Null and other reply types give an empty
// view.
std::string_view ReplyText(const redisReply* reply) {
    if (reply &&
        (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS || reply->type == REDIS_REPLY_ERROR)) {
        return {reply->str, reply->len};
    }
    return {};
}

bool IsError(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_ERROR;
}

// False for a null reply, so callers test for a lost link separately.
bool IsNil(const redisReply* reply) {
    return reply && reply->type == REDIS_REPLY_NIL;
}

} // namespace server::cluster
