/*
 * Plays adverts from both networks through one process-wide queue, of which only the head runs.
 * Showing an advert queues it and starts it at once if the queue was empty. Advance counts the
 * head down, finishes it by telling listeners and then the result handler, and starts the next
 * one. The cached kinds raise network events, while a plain Show reports only through its handler.
 */
#include "platform/services/advertising.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace engine {
namespace {

struct Pending {
    // Not owned: the network must outlive its queued adverts, as the two function-local statics do
    // during play.
    AdNetwork* network = nullptr;
    AdPlayback playback;
    bool withEvents = false;
    // Tells Advance whether the head was already started by Queue, so that its displayed event is
    // not raised twice.
    bool started = false;
    bool skipped = false;
    AdNetwork::ResultHandler onResult;
};

struct AdState {
    AdResult result = AdResult::Finished;
    float countdown = 3.0f;
    std::deque<Pending> queue;
};

AdState& State() {
    static AdState state;
    return state;
}

bool IsRewardedPlacement(std::string_view placement) {
    std::string lower(placement);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("rewarded") != std::string::npos;
}

// Starts the advert at the head of the queue: its popup appears and the network says it is displayed.
void StartHead() {
    AdState& s = State();
    Pending& head = s.queue.front();
    head.started = true;
    if (s.result == AdResult::Failed) {
        return; // a failed advert never appears
    }
    Log::Line("Advert " + head.playback.network + " '" + head.playback.placement + "' shown");
    if (head.withEvents) {
        head.network->Raise(head.playback.rewarded ? AdEvent::RewardedDisplayed : AdEvent::InterstitialDisplayed);
    }
}

void FinishHead() {
    AdState& s = State();
    // Taken off the queue before anyone is told, because a listener or handler may queue another
    // advert. If the queue is then empty, that advert starts right away.
    Pending done = std::move(s.queue.front());
    s.queue.pop_front();
    // A skip wins over the process-wide result, which is read only now, when the advert ends.
    AdResult result = done.skipped ? AdResult::Skipped : s.result;
    // Interstitials raise nothing at the end. A finished rewarded video raises completed, then
    // closed; a skipped one raises only closed, so no reward is announced.
    if (done.withEvents && done.playback.rewarded && result != AdResult::Failed) {
        if (result == AdResult::Finished) {
            done.network->Raise(AdEvent::RewardedCompleted, 1);
        }
        done.network->Raise(AdEvent::RewardedClosed);
    }
    if (done.onResult) {
        done.onResult(result);
    }
}

} // namespace

std::optional<AdResult> ParseAdResult(std::string_view text) {
    if (text == "finished") {
        return AdResult::Finished;
    }
    if (text == "skipped") {
        return AdResult::Skipped;
    }
    if (text == "failed") {
        return AdResult::Failed;
    }
    return std::nullopt;
}

const char* ToString(AdResult result) {
    switch (result) {
    case AdResult::Finished:
        return "finished";
    case AdResult::Skipped:
        return "skipped";
    case AdResult::Failed:
        return "failed";
    }
    return "failed";
}

void AdNetwork::CacheInterstitial(std::string_view location) {
    (void)location;
    // The cache holds at most one advert of each kind, whatever the location, so caching twice
    // still gives 1.
    m_interstitials = 1;
}

void AdNetwork::CacheRewardedVideo(std::string_view location) {
    (void)location;
    m_rewardedVideos = 1;
}

void AdNetwork::Show(std::string_view placement, ResultHandler onResult) {
    Queue(placement, IsRewardedPlacement(placement), false, std::move(onResult));
}

void AdNetwork::ShowInterstitial(std::string_view location) {
    if (m_interstitials == 0) {
        Log::Line("Advert " + m_tag + ": no interstitial cached at '" + std::string(location) + "'");
        return;
    }
    // Used up as soon as it is queued, even if it has to wait behind other adverts.
    m_interstitials = m_autoCache ? 1 : 0;
    Queue(location, false, true, {});
}

void AdNetwork::ShowRewardedVideo(std::string_view location) {
    if (m_rewardedVideos == 0) {
        Log::Line("Advert " + m_tag + ": no rewarded video cached at '" + std::string(location) + "'");
        return;
    }
    m_rewardedVideos = m_autoCache ? 1 : 0;
    Queue(location, true, true, {});
}

int AdNetwork::AddListener(Listener listener) {
    m_listeners.emplace_back(m_nextListener, std::move(listener));
    // Ids start at 1 and are not handed out again after a removal.
    return m_nextListener++;
}

void AdNetwork::RemoveListener(int id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

// Because of the copy, a listener removed during an event may still hear it, and one added during
// it hears only later events.
void AdNetwork::Raise(AdEvent event, int rewardAmount) {
    // A listener may unsubscribe while being told, so walk a copy.
    auto listeners = m_listeners;
    for (auto& [id, listener] : listeners) {
        listener(event, rewardAmount);
    }
}

void AdNetwork::Queue(std::string_view placement, bool rewarded, bool withEvents, ResultHandler onResult) {
    AdState& s = State();
    Pending p;
    p.network = this;
    // The countdown is fixed at queueing, so a later SetCountdown affects only adverts queued
    // after it.
    p.playback = AdPlayback{m_tag, std::string(placement), rewarded, s.countdown};
    p.withEvents = withEvents;
    p.onResult = std::move(onResult);
    s.queue.push_back(std::move(p));
    // A size of 1 means nothing else was waiting or playing; otherwise Advance starts this advert
    // when its turn comes.
    if (s.queue.size() == 1) {
        StartHead();
    }
}

AdNetwork& Advertising::First() {
    static AdNetwork network("AN1");
    return network;
}

AdNetwork& Advertising::Second() {
    static AdNetwork network("AN2");
    return network;
}

void Advertising::SetResult(AdResult result) {
    State().result = result;
}
AdResult Advertising::result() {
    return State().result;
}
void Advertising::SetCountdown(float seconds) {
    State().countdown = std::max(0.0f, seconds);
}

const AdPlayback* Advertising::Current() {
    AdState& s = State();
    if (s.queue.empty() || s.result == AdResult::Failed) {
        return nullptr;
    }
    // Points into the queue, so it must not be kept past the end of this advert. Adverts added
    // behind it do not move it.
    return &s.queue.front().playback;
}

void Advertising::SkipCurrent() {
    AdState& s = State();
    if (s.queue.empty()) {
        return;
    }
    // Only marks the head and empties its countdown; the next Advance finishes it and makes the
    // callbacks.
    s.queue.front().skipped = true;
    s.queue.front().playback.remaining = 0.0f;
}

void Advertising::Advance(float realSeconds) {
    AdState& s = State();
    if (s.queue.empty()) {
        return;
    }
    Pending& head = s.queue.front();
    head.playback.remaining -= realSeconds;
    // A failed result does not wait for the countdown. Otherwise a 3 s countdown advanced by 1 s
    // at a time ends on the third call, and time left over is not taken from the next advert.
    if (head.playback.remaining <= 0.0f || s.result == AdResult::Failed) {
        FinishHead();
        // A result handler may already have queued and started the next advert.
        if (!s.queue.empty() && !s.queue.front().started) {
            StartHead();
        }
    }
}

void Advertising::Reset() {
    State().queue.clear();
}

void AdvertSystem::Advance(float dt) {
    (void)dt;
    // The scaled dt is ignored, since it would stop the countdown while the game is paused.
    Advertising::Advance(world().unscaledDeltaTime());
}

} // namespace engine
