/*
 * Resets a participant's record between lives and supplies the two comparisons that sort the
 * roster, offline and online.
 */
#include "match/player_info.h"

namespace match {

PlayerInfo::PlayerInfo(int32_t i) : rank(i) {}

void PlayerInfo::Reset(bool online) {
    if (online) {
        level = 1;
        score = score / 2; // C++ integer division rounds toward zero, as the record's halving wants
    } else {
        rank = 1;
        kills = 0;
        level = 1;
        score = 0;
        startTime = 0;
    }
    isDead = false;
}

std::string PlayerInfo::ToString() const {
    return "Name: " + name + ", Kills: " + std::to_string(kills) + ", Score: " + std::to_string(score);
}

int32_t PlayerInfo::CompareTo(const PlayerInfo* other) const {
    if (!other) {
        return 1;
    }
    if (score == other->score) {
        return rank - other->rank;
    }
    // A negative result puts this record ahead: 300 against 100 gives 100 - 300 = -200, so the
    // higher score comes first.
    return other->score - score;
}

int32_t PlayerInfo::CompareOnline(const PlayerInfo& other) const {
    if (score == other.score) {
        return pid < other.pid ? -1 : pid > other.pid ? 1 : 0;
    }
    return other.score - score;
}

} // namespace match
