#pragma once

#include <cstdint>
#include <string>

namespace ui {

class CommonInterface;

/// The match interface's end screens: the result lines, stars and record mark of each mode, the records and
/// the play count kept in the profile, the coins paid (and tripled after a video), and the interstitial
/// cadences of Arena and Survival. Works on the match interface's widgets.
class EndScreen {
public:
    explicit EndScreen(CommonInterface& screen) : hud(screen) {}

    void EndMatch(int score, int time, int kills, int level);
    void EndMatchSurvival(int surviver, int score, int time, int kills, int level);
    void EndMatchOnline(int rank, int score, int kills, int level);
    /// A rewarded video was watched for the reward: two more times it, once.
    void TripleReward(const std::string& reason);

private:
    void OpenEndScreen(const char* level);
    void PayReward(const char* reason);

    CommonInterface& hud;
};

} // namespace ui
