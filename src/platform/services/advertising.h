#pragma once

#include "platform/core/frame.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How a local advert ends: watched to the end, skipped by the viewer, or not shown at all.
enum class AdResult { Finished, Skipped, Failed };

/// "finished", "skipped" or "failed"; nullopt for anything else.
std::optional<AdResult> ParseAdResult(std::string_view text);
const char* ToString(AdResult result);

/// Events a network raises while one of its adverts plays.
enum class AdEvent { InterstitialDisplayed, RewardedDisplayed, RewardedClosed, RewardedCompleted };

/// The advert being shown: an in-game popup with a short countdown. The renderer draws it; tests read it.
struct AdPlayback {
    std::string network;   ///< tag of the network that shows it
    std::string placement; ///< "video", "rewardedVideo", or a network's default location
    bool rewarded = false;
    float remaining = 0.0f; ///< real seconds left on the countdown
};

/// One local advertising network. Adverts are cached, then shown one at a time as a countdown popup; when
/// the countdown ends the advert finishes, is skipped or fails as the process-wide result says. Result
/// handlers and event listeners run on the main thread in the frame's Animate phase (AdvertSystem).
class AdNetwork {
public:
    using ResultHandler = std::function<void(AdResult)>;
    using Listener = std::function<void(AdEvent event, int rewardAmount)>;

    explicit AdNetwork(std::string tag) : m_tag(std::move(tag)) {}

    /// Short tag of the network; "<tag> Rewarded" is the reason text of the coins it pays.
    const std::string& tag() const { return m_tag; }
    std::string rewardReason() const { return m_tag + " Rewarded"; }

    /// With automatic caching on, a shown advert is replaced in the cache at once.
    void SetAutoCache(bool on) { m_autoCache = on; }
    void CacheInterstitial(std::string_view location);
    void CacheRewardedVideo(std::string_view location);
    int cachedInterstitials() const { return m_interstitials; }
    int cachedRewardedVideos() const { return m_rewardedVideos; }

    /// Shows a placement; `onResult` (may be empty) is called once with the outcome. A rewarded placement is
    /// one whose name contains "rewarded" (case-insensitive).
    void Show(std::string_view placement, ResultHandler onResult = {});
    /// Shows a cached advert at a location and raises the network's events as it plays.
    void ShowInterstitial(std::string_view location);
    void ShowRewardedVideo(std::string_view location);

    /// Listeners get every event of this network; the id removes it again.
    int AddListener(Listener listener);
    void RemoveListener(int id);
    int listenerCount() const { return int(m_listeners.size()); }

    /// Raises an event to every listener (the network's own playback does this).
    void Raise(AdEvent event, int rewardAmount = 0);

private:
    void Queue(std::string_view placement, bool rewarded, bool withEvents, ResultHandler onResult);

    std::string m_tag;
    bool m_autoCache = false;
    int m_interstitials = 0;
    int m_rewardedVideos = 0;
    int m_nextListener = 1;
    std::vector<std::pair<int, Listener>> m_listeners;
};

/// The process-wide advertising services: the two local networks, the result every advert ends with and
/// the playback queue.
class Advertising {
public:
    /// The network that only caches and is listened to.
    static AdNetwork& First();
    /// The network the game asks to show interstitials and rewarded videos.
    static AdNetwork& Second();

    /// Outcome of every advert from now on (default Finished); `arena-sim --ad` and tests choose it.
    static void SetResult(AdResult result);
    static AdResult result();
    /// Real seconds an advert's countdown lasts (default 3; 0 ends it at the next Advance).
    static void SetCountdown(float seconds);

    /// The advert on screen, or nullptr.
    static const AdPlayback* Current();
    /// Ends the advert on screen now as skipped (the popup's skip control).
    static void SkipCurrent();
    /// Runs the countdown of the advert on screen by `realSeconds` and ends it when it runs out.
    static void Advance(float realSeconds);
    /// Drops queued adverts without calling anyone (process shutdown and tests).
    static void Reset();
};

/// Plugs the advert countdown into the frame; adverts count down in real time, so they run while the game
/// is paused.
class AdvertSystem : public System {
public:
    void Advance(float dt) override;
};

} // namespace engine
