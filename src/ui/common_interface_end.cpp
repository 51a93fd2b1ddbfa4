// The end screens, the coins they pay, the interstitial cadences and the rewarded videos.
#include "match/game_manager.h"
#include "match/tool_kit.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/analytics.h"
#include "platform/store/profile.h"
#include "platform/store/secure_store.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"
#include "ui/match_rewards.h"
#include "ui/number_effect.h"

namespace ui {
namespace {

using engine::SecureStore;

constexpr const char* kAdLocation = "Default";

int32_t Read(const char* key) {
    return SecureStore::GetInt(key, 0);
}
void Store(const char* key, int32_t value) {
    SecureStore::SetInt(key, value);
}

// Runs before a counter is read: a value that fails its check is overwritten with 0, so the
// cadence starts from a stored number.
void EnsureStored(const char* key) {
    if (!SecureStore::VerifyInt(key)) {
        Store(key, 0);
    }
}

// Only the second and third star depend on the result; the first is not switched here.
void ShowStars(engine::GameObject& star2, engine::GameObject& star3, EndStars stars) {
    star2.SetActive(stars.star2);
    star3.SetActive(stars.star3);
}

// The event log's line for a match end, with the stars and record mark as shown.
void EmitMatchEnd(const CommonInterface& hud, const char* mode, nlohmann::json fields) {
    fields["mode"] = mode;
    fields["reward"] = hud.reward;
    // The first star is counted as given, so star2 on and star3 off logs 2. Stars, record mark and
    // reward must therefore be final before this runs.
    fields["stars"] = 1 + int(hud.star2->activeSelf()) + int(hud.star3->activeSelf());
    fields["best"] = hud.best->activeSelf();
    engine::EventLog::Emit("match_end", std::move(fields));
}

} // namespace

// First step of each match end. It counts the play and puts stars and record mark into a known off
// state before the mode's own results are applied.
void CommonInterface::OpenEndScreen(const char* level) {
    engine::Analytics::LevelComplete(level);
    Store("play", Read("play") + 1);
    // Written after this frame, once the end screen has stored the records and the reward.
    engine::Profile::RequestVerifiedCopy();
    endRoot->Open();
    star2->SetActive(false);
    star3->SetActive(false);
    // The match ends only ever switch this mark on, so without the reset a record from an earlier
    // end would still show.
    best->SetActive(false);
}

// Expects the reward field to be set already and money to be the balance read before payment. With
// money 500 and reward 120 it stores 620 and reports the same 620 to analytics. It also makes the
// reward button usable again after TripleReward disabled it.
void CommonInterface::PayReward(int32_t money, const char* reason) {
    endReward->Excute(0.0f, float(reward));
    Store("money", money + reward);
    engine::Analytics::CoinGain(reason, "Money", reward, money + reward);
    rewardButton->interactable = true;
    SetGray(rewardButton->gameObject(), false);
}

void CommonInterface::EndMatch(int score, int time, int kills, int level) {
    OpenEndScreen("Arena");
    // Old records and the balance are read up front, so the comparisons below and the payment work
    // from the values before this match.
    const int32_t h = Read("highscore");
    const int32_t bk = Read("best_kills");
    const int32_t bt = Read("best_time");
    const int32_t m = Read("money");
    // Stars are measured against the previous best: with 1000 stored, a score of 600 passes the
    // 500 mark for star2 but not the 800 mark for star3.
    ShowStars(*star2, *star3, ArenaStars(score, h));
    // The comparison is strict, so equalling the old best neither lights the mark nor writes the
    // record.
    if (score > h) {
        best->SetActive(true);
        Store("highscore", score);
    }
    if (kills > bk) {
        Store("best_kills", kills);
    }
    if (time > bt) {
        Store("best_time", time);
    }
    endScore->text = std::to_string(score);
    endTime->text = match::ToolKit::GetTime(time);
    endKills->text = std::to_string(kills);
    // Score 1200 at level 3 gives 60 + 60 = 120 coins. The field must be set before PayReward and
    // EmitMatchEnd, and TripleReward reads it again later.
    reward = MatchReward(score, level);
    PayReward(m, "Arena Match");

    EmitMatchEnd(*this, "arena", {{"score", score}, {"time", time}, {"kills", kills}, {"level", level}});

    EnsureStored("ads");
    // With adsPerGame at 3, stored counts 0 and 1 become 1 and 2, and a stored 2 shows the
    // interstitial.
    AdCadence cadence = ArenaAdCadence(Read("ads"), adsPerGame);
    if (cadence.showInterstitial) {
        // No counter is written on this branch because ShowInterstitial sets "ads" to 0 itself.
        ShowInterstitial();
    } else {
        Store("ads", cadence.stored);
    }
}

void CommonInterface::EndMatchSurvival(int surviver, int score, int time, int kills, int level) {
    OpenEndScreen("Survival");
    const int32_t bs = Read("best_survival");
    const int32_t hs = Read("highscore_survival");
    const int32_t ks = Read("best_kills_survival");
    const int32_t ts = Read("best_time_survival");
    const int32_t m = Read("money");
    ShowStars(*star2, *star3, SurvivalStars(surviver));
    if (surviver < bs) {
        best->SetActive(true);
        Store("best_survival", surviver);
    }
    // Score, kills and time records are kept quietly; improving them does not light the record
    // mark.
    if (score > hs) {
        Store("highscore_survival", score);
    }
    if (kills > ks) {
        Store("best_kills_survival", kills);
    }
    if (time > ts) {
        Store("best_time_survival", time);
    }
    endSurviver->text = std::to_string(surviver);
    endTime->text = match::ToolKit::GetTime(time);
    endKills->text = std::to_string(kills);
    reward = MatchReward(score, level);
    PayReward(m, "Survival Match");

    EmitMatchEnd(*this, "survival",
                 {{"score", score}, {"time", time}, {"kills", kills}, {"level", level}, {"place", surviver}});

    EnsureStored("survival_time");
    // With 25 seconds stored, a 20 second match stores 45, while a 40 second match reaches 65,
    // shows an interstitial and stores 0.
    AdCadence cadence = SurvivalAdCadence(Read("survival_time"), time);
    if (cadence.showInterstitial) {
        // This also clears the Arena counter "ads", so an interstitial after Survival restarts the
        // Arena count.
        ShowInterstitial();
    }
    Store("survival_time", cadence.stored);
}

void CommonInterface::EndMatchOnline(int rank, int score, int kills, int level) {
    OpenEndScreen("PvP");
    const int32_t br = Read("best_pvp_rank");
    // From here on the shown rank replaces the raw one, so an unassigned rank 0 counts as 8 for
    // stars, text and log alike.
    const int32_t shown = ShownRank(rank);
    ShowStars(*star2, *star3, OnlineStars(shown));
    if (shown < br) {
        best->SetActive(true);
        Store("best_pvp_rank", shown);
    }
    endRank->text = std::to_string(shown);
    endScore->text = std::to_string(score);
    endKills->text = std::to_string(kills);
    reward = OnlineReward(score);
    PayReward(Read("money"), "PvP Match");
    EmitMatchEnd(*this, "pvp", {{"score", score}, {"kills", kills}, {"level", level}, {"rank", shown}});
    // PvP shows no interstitial from here; a score of 101 or more only raises a flag in ToolKit.
    if (score > 100) {
        match::ToolKit::willPlayAds = true;
    }
}

void CommonInterface::ShowInterstitial() {
    // The count restarts with the request, whatever becomes of the advert afterwards.
    Store("ads", 0);
    engine::Advertising::Second().Show("video");
}

void CommonInterface::ShowRewardedVideo1() {
    RequestVideo("rewarded_revive", 1);
}

void CommonInterface::ShowRewardedVideo2() {
    RequestVideo("rewarded_money", 2);
}

// Handler 1 leads to a revive and the other value to the tripled reward. The number travels with
// the callback, so OnVideoResult knows which button asked.
void CommonInterface::RequestVideo(const char* event, int handler) {
    // networkCheck must have been assigned: calling an empty std::function throws.
    if (!networkCheck()) {
        return;
    }
    engine::Analytics::Event(event);
    // The answer may come after the screen is gone; the handle then reads as none.
    auto onResult = [self = engine::Ref<CommonInterface>(this), handler](engine::AdResult r) {
        if (CommonInterface* hud = self.Get()) {
            hud->OnVideoResult(handler, r);
        }
    };
    engine::Advertising::Second().Show("rewardedVideo", std::move(onResult));
    mask->SetActive(true);
}

void CommonInterface::OnVideoResult(int handler, engine::AdResult result) {
    // The mask comes off before the result is looked at, so a failed or skipped video also gives
    // the screen back.
    mask->SetActive(false);
    switch (result) {
    case engine::AdResult::Failed:
        engine::Log::Line("Video failed to show");
        break;
    case engine::AdResult::Skipped:
        engine::Log::Line("Video was skipped - Do NOT reward the player");
        break;
    case engine::AdResult::Finished:
        if (handler == 1) {
            match::GameManager::Instance->Revive();
        } else {
            TripleReward(engine::Advertising::Second().rewardReason());
        }
        break;
    }
}

// Works from the reward field of the last match end. Disabling the button first keeps the player
// from asking for the same reward again until PayReward enables it.
void CommonInterface::TripleReward(const std::string& reason) {
    rewardButton->interactable = false;
    SetGray(rewardButton->gameObject(), true);
    endReward->Excute(float(3 * reward));
    // PayReward has already paid the reward once, so only two more are added: for 120 the counter
    // is given 360 and the balance grows by 240.
    const int32_t balance = Read("money") + 2 * reward;
    Store("money", balance);
    engine::Analytics::CoinGain(reason, "Money", 2 * reward, balance);
}

void CommonInterface::OnFirstNetworkEvent(engine::AdEvent event) {
    engine::AdNetwork& first = engine::Advertising::First();
    switch (event) {
    case engine::AdEvent::InterstitialDisplayed:
        Store("ads", 0);
        // The displayed advert is used up, so the next one is requested at once.
        first.CacheInterstitial(kAdLocation);
        break;
    case engine::AdEvent::RewardedDisplayed:
    // Display and closing only lift the mask; coins are paid on completion alone.
    case engine::AdEvent::RewardedClosed:
        mask->SetActive(false);
        break;
    case engine::AdEvent::RewardedCompleted:
        mask->SetActive(false);
        TripleReward(first.rewardReason());
        first.CacheRewardedVideo(kAdLocation);
        break;
    }
}

} // namespace ui
