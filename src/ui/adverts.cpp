/*
 * Runs the match screen's adverts over two networks. The first is kept cached and reports through
 * a listener; the second is asked directly for interstitials and rewarded videos and answers
 * through a callback. Both paths end in the same places: the screen's mask is lowered and a
 * finished video is paid out. Callbacks hold a handle to the screen instead of this object, which
 * lives inside it, and look it up again when they run.
 */
#include "ui/adverts.h"

#include "frontend/profile.h"
#include "match/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "ui/common_interface.h"

namespace ui {
namespace {

using frontend::Profile;

constexpr const char* kAdLocation = "Default";

} // namespace

// Pair each call with StopListening: a second Listen would overwrite the stored id, and the
// earlier listener could no longer be removed.
void Adverts::Listen() {
    m_firstNetworkListener = engine::Advertising::First().AddListener(
        [self = engine::Ref<CommonInterface>(&hud)](engine::AdEvent event, int) {
            if (CommonInterface* screen = self.Get()) {
                screen->m_adverts.OnFirstNetworkEvent(event);
            }
        });
}

void Adverts::StopListening() {
    engine::Advertising::First().RemoveListener(m_firstNetworkListener);
    m_firstNetworkListener = 0;
}

void Adverts::CacheFirstNetwork() {
    engine::AdNetwork& first = engine::Advertising::First();
    first.SetAutoCache(true);
    first.CacheRewardedVideo(kAdLocation);
    first.CacheInterstitial(kAdLocation);
}

void Adverts::ShowInterstitial() {
    // The count is cleared on the request itself, since this call passes no callback that could
    // report the showing.
    Profile::SetInt("ads", 0);
    engine::Advertising::Second().Show("video");
}

void Adverts::ShowRewardedVideo1() {
    RequestVideo("rewarded_revive", 1);
}

void Adverts::ShowRewardedVideo2() {
    RequestVideo("rewarded_money", 2);
}

void Adverts::RequestVideo(const char* event, int handler) {
    if (!hud.networkCheck()) {
        return;
    }
    // Logged after the network check, so an attempt made offline is not counted.
    engine::Analytics::Event(event);
    // The answer may come after the screen is gone; the handle then reads as none.
    auto onResult = [self = engine::Ref<CommonInterface>(&hud), handler](engine::AdResult r) {
        if (CommonInterface* screen = self.Get()) {
            screen->m_adverts.OnVideoResult(handler, r);
        }
    };
    engine::Advertising::Second().Show("rewardedVideo", std::move(onResult));
    // The mask stays up until OnVideoResult lowers it, which it does whatever the result.
    hud.mask->SetActive(true);
}

void Adverts::OnVideoResult(int handler, engine::AdResult result) {
    hud.mask->SetActive(false);
    switch (result) {
    case engine::AdResult::Failed:
        engine::Log::Line("Video failed to show");
        break;
    case engine::AdResult::Skipped:
        engine::Log::Line("Video was skipped - Do NOT reward the player");
        break;
    case engine::AdResult::Finished:
        // Only a finished video pays: handler 1 revives, and any other value takes the triple
        // reward.
        if (handler == 1) {
            match::GameManager::Instance->Revive();
        } else {
            hud.m_end.TripleReward(engine::Advertising::Second().rewardReason());
        }
        break;
    }
}

void Adverts::OnFirstNetworkEvent(engine::AdEvent event) {
    engine::AdNetwork& first = engine::Advertising::First();
    switch (event) {
    case engine::AdEvent::InterstitialDisplayed:
        Profile::SetInt("ads", 0);
        first.CacheInterstitial(kAdLocation);
        break;
    // Displayed and closed only free the screen; the reward waits for the completed event.
    case engine::AdEvent::RewardedDisplayed:
    case engine::AdEvent::RewardedClosed:
        hud.mask->SetActive(false);
        break;
    // This event carries no handler, so a video of the first network pays the triple reward and
    // never revives. The next one is cached at once to replace the one used up.
    case engine::AdEvent::RewardedCompleted:
        hud.mask->SetActive(false);
        hud.m_end.TripleReward(first.rewardReason());
        first.CacheRewardedVideo(kAdLocation);
        break;
    }
}

} // namespace ui
