/*
 * Turns a finished match into its end screen, profile records and coins. Each mode opens the
 * screen, sets stars and record mark, fills the texts, stores the payout in hud.reward, pays it
 * and logs the result, in that order. Arena and Survival then advance separate profile counters
 * that decide on an interstitial, while PvP only raises a flag in ToolKit. hud.reward outlives the
 * call: TripleReward reads it later, so a match end must have come first.
 */
#include "ui/end_screen.h"

#include "frontend/profile.h"
#include "match/tool_kit.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/services/analytics.h"
#include "platform/store/profile.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/common_interface.h"
#include "ui/match_rewards.h"
#include "ui/number_effect.h"

namespace ui {
namespace {

using frontend::Profile;
// A counter that fails its check starts again from 0.
void EnsureStored(const char* key) {
    if (!Profile::VerifyInt(key)) {
        Profile::SetInt(key, 0);
    }
}

void ShowStars(engine::GameObject& star2, engine::GameObject& star3, EndStars stars) {
    star2.SetActive(stars.star2);
    star3.SetActive(stars.star3);
}

// The event log's line for a match end, with the stars and record mark as shown.
void EmitMatchEnd(const CommonInterface& hud, const char* mode, nlohmann::json fields) {
    fields["mode"] = mode;
    fields["reward"] = hud.reward;
    // Reads the widgets rather than the star rules: one star is a given and each active extra adds
    // one, so the widgets must be set before this call.
    fields["stars"] = 1 + int(hud.star2->activeSelf()) + int(hud.star3->activeSelf());
    fields["best"] = hud.best->activeSelf();
    engine::EventLog::Emit("match_end", std::move(fields));
}

} // namespace

void EndScreen::OpenEndScreen(const char* level) {
    engine::Analytics::LevelComplete(level);
    Profile::AddInt("play", 1);
    // Written after this frame, once the end screen has stored the records and the reward.
    engine::Profile::RequestVerifiedCopy();
    hud.endRoot->Open();
    hud.star2->SetActive(false);
    hud.star3->SetActive(false);
    hud.best->SetActive(false);
}

// hud.reward must hold this match's coins by now. The figure returned by AddInt is reported as the
// new balance.
void EndScreen::PayReward(const char* reason) {
    hud.endReward->Excute(0.0f, float(hud.reward));
    const int32_t balance = Profile::AddInt("money", hud.reward);
    engine::Analytics::CoinGain(reason, "Money", hud.reward, balance);
    hud.rewardButton->interactable = true;
    hud.SetGray(hud.rewardButton->gameObject(), false);
}

void EndScreen::EndMatch(int score, int time, int kills, int level) {
    OpenEndScreen("Arena");
    // The record is read before ImproveRecord can change it. Against a best of 1000, a score of
    // 850 earns both extra stars and 600 only the second.
    ShowStars(*hud.star2, *hud.star3, ArenaStars(score, Profile::GetInt("highscore")));
    hud.best->SetActive(Profile::ImproveRecord("highscore", score));
    // The results for kills and time are dropped, so in Arena only the score decides the record
    // mark.
    Profile::ImproveRecord("best_kills", kills);
    Profile::ImproveRecord("best_time", time);
    hud.endScore->text = std::to_string(score);
    hud.endTime->text = match::ToolKit::GetTime(time);
    hud.endKills->text = std::to_string(kills);
    hud.reward = MatchReward(score, level);
    PayReward("Arena Match");

    EmitMatchEnd(hud, "arena", {{"score", score}, {"time", time}, {"kills", kills}, {"level", level}});

    EnsureStored("ads");
    // With adsPerGame at 3, the counter goes 0, 1, 2 and the third match end shows the
    // interstitial; ShowInterstitial is then relied on for the counter, so only the other branch
    // stores it.
    AdCadence cadence = ArenaAdCadence(Profile::GetInt("ads"), hud.adsPerGame);
    if (cadence.showInterstitial) {
        hud.ShowInterstitial();
    } else {
        Profile::SetInt("ads", cadence.stored);
    }
}

void EndScreen::EndMatchSurvival(int surviver, int score, int time, int kills, int level) {
    OpenEndScreen("Survival");
    ShowStars(*hud.star2, *hud.star3, SurvivalStars(surviver));
    hud.best->SetActive(Profile::ImproveRecord("best_survival", surviver));
    Profile::ImproveRecord("highscore_survival", score);
    Profile::ImproveRecord("best_kills_survival", kills);
    Profile::ImproveRecord("best_time_survival", time);
    hud.endSurviver->text = std::to_string(surviver);
    hud.endTime->text = match::ToolKit::GetTime(time);
    hud.endKills->text = std::to_string(kills);
    hud.reward = MatchReward(score, level);
    PayReward("Survival Match");

    EmitMatchEnd(hud, "survival",
                 {{"score", score}, {"time", time}, {"kills", kills}, {"level", level}, {"place", surviver}});

    EnsureStored("survival_time");
    AdCadence cadence = SurvivalAdCadence(Profile::GetInt("survival_time"), time);
    if (cadence.showInterstitial) {
        hud.ShowInterstitial();
    }
    // Stored on both branches: 45 + 10 seconds keeps 55, while 45 + 20 passes 60 and keeps 0.
    Profile::SetInt("survival_time", cadence.stored);
}

void EndScreen::EndMatchOnline(int rank, int score, int kills, int level) {
    OpenEndScreen("PvP");
    const int32_t shown = ShownRank(rank);
    ShowStars(*hud.star2, *hud.star3, OnlineStars(shown));
    hud.best->SetActive(Profile::ImproveRecord("best_pvp_rank", shown));
    hud.endRank->text = std::to_string(shown);
    hud.endScore->text = std::to_string(score);
    hud.endKills->text = std::to_string(kills);
    // The level takes no part in the PvP payout; it is only passed on to the log.
    hud.reward = OnlineReward(score);
    PayReward("PvP Match");
    EmitMatchEnd(hud, "pvp", {{"score", score}, {"kills", kills}, {"level", level}, {"rank", shown}});
    if (score > 100) {
        match::ToolKit::willPlayAds = true;
    }
}

void EndScreen::TripleReward(const std::string& reason) {
    hud.rewardButton->interactable = false;
    hud.SetGray(hud.rewardButton->gameObject(), true);
    hud.endReward->Excute(float(3 * hud.reward));
    // One share was paid at the match end, so two more make three: a reward of 80 adds 160 here
    // while the counter is given 240.
    const int32_t balance = Profile::AddInt("money", 2 * hud.reward);
    engine::Analytics::CoinGain(reason, "Money", 2 * hud.reward, balance);
}

} // namespace ui
