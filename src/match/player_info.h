#pragma once

#include "platform/core/handle.h"

#include <cstdint>
#include <string>

namespace fighter {
class CharacterAnimator;
}

namespace match {

/// One participant's record: who it is, which fighter plays it and its standing. Records are shared by
/// reference between the roster, the fighter that plays them and the match interface, and live as long
/// as the roster holds them.
class PlayerInfo {
public:
    explicit PlayerInfo(int32_t i);

    int32_t pid = 0;                                   ///< online player id; bots 1000 and up; 0 offline
    engine::Ref<fighter::CharacterAnimator> character; ///< the fighter playing this record
    bool isPlayer = false; ///< offline: the local player's record; online: this peer owns the fighter
    bool isBot = false;    ///< online: a bot driven by the room host
    std::string name;
    int32_t rank = 0; ///< 1-based leaderboard place
    int32_t kills = 0;
    int32_t level = 1;
    int32_t score = 0;
    int32_t startTime = 0; ///< whole seconds of play counted for this record
    bool isDead = false;

    /// Prepares the record for a respawn. Online: level 1 and half the score (rounded toward zero);
    /// rank, kills and time stay. Offline: a fresh record at rank 1. Both: alive again.
    void Reset(bool online);

    /// "Name: {0}, Kills: {1}, Score: {2}".
    std::string ToString() const;

    /// Roster order: higher score first, equal scores by lower rank; a missing record sorts first (1).
    int32_t CompareTo(const PlayerInfo* other) const;
    /// The online roster order: higher score first, equal scores by lower `pid`. Online records start at rank
    /// `pid` - 1, so this is the order above at the start; unlike the last rank, it is the same on every peer
    /// whatever order each peer saw the scores change in.
    int32_t CompareOnline(const PlayerInfo& other) const;
};

} // namespace match
