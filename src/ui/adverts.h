#pragma once

#include "platform/services/advertising.h"

namespace ui {

class CommonInterface;

/// The match interface's adverts: the first network's cache and events, interstitials, and the rewarded
/// videos that revive the player or triple the reward. Answers that arrive after the match interface is
/// gone are dropped.
class Adverts {
public:
    explicit Adverts(CommonInterface& screen) : hud(screen) {}

    /// Listens to the first network while the match interface is enabled.
    void Listen();
    void StopListening();
    void CacheFirstNetwork();

    void ShowInterstitial();
    void ShowRewardedVideo1();
    void ShowRewardedVideo2();
    void OnVideoResult(int handler, engine::AdResult result);
    void OnFirstNetworkEvent(engine::AdEvent event);

private:
    /// Asks the second network for a rewarded video; `handler` 1 revives, 2 pays the triple reward.
    void RequestVideo(const char* event, int handler);

    CommonInterface& hud;
    int m_firstNetworkListener = 0;
};

} // namespace ui
