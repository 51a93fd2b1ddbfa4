#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace match {

/// Shared state that outlives scene changes and carries the front end's choices into a match, plus two
/// small text helpers. Everything runs on the frame loop, so nothing here is locked.
struct ToolKit {
    /// A video advert is due when the lobby opens next.
    static inline bool willPlayAds = false;
    /// Hero unlocked flags (1 = unlocked), one per hero of the roster; mirror of the stored "list".
    static inline std::vector<int32_t> list;

    // Hero unlock tasks: a requirement of 0 means no task of that kind is pending.
    static inline int32_t requiredTotalKills = 0;
    static inline int32_t totalKillsIndex = 0;
    static inline int32_t requiredKills = 0;
    static inline int32_t killsIndex = 0;
    static inline int32_t requiredScore = 0;
    static inline int32_t scoreIndex = 0;
    static inline int32_t requiredTime = 0;
    static inline int32_t timeIndex = 0;

    /// Resource name of the chosen hero's visual model.
    static inline std::string modelName = "Model 0";
    /// The online room to join; empty when this peer created the room.
    static inline std::string roomName;
    /// Bots the room host adds to a new room.
    static inline int32_t bots = 0;

    static inline int32_t skill1Level = 0;
    static inline int32_t skill2Level = 0;
    static inline int32_t skill3Level = 0;
    static inline int32_t skill4Level = 0;
    static inline int32_t skill5Level = 0;

    /// Bot names, in their fixed order.
    static const std::vector<std::string> enNames;
    static const std::vector<std::string> cnNames;

    /// Clock text "mm:ss" of a number of seconds; whole hours are dropped (3600 gives 00:00).
    static std::string GetTime(int32_t seconds);

    /// Display length of a UTF-8 text: every ASCII character counts 1, a question mark and every character
    /// outside ASCII count 2 (a character beyond the basic plane counts as two such characters).
    static int32_t GetStringLength(std::string_view text);
};

} // namespace match
