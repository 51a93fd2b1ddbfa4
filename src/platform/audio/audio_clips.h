#pragma once

#include "platform/audio/audio_clip.h"

#include <string_view>
#include <vector>

namespace engine {

/// Every sound the game names, synthesised once, on first use (start-up), deterministically:
/// "energy_pickup", "item_pickup", "level_up", "rage", "impact", "axe_throw", "grunt_1".."grunt_3",
/// "blood_hit", "death_1".."death_3", "counter_tick", "button_click", the effects' "hit_head", "hit_body",
/// "backstab", "soul", "dust", "stone_rise", "sparkle", "chime", and the looping tracks "music_match" and
/// "music_menu". Clips stay valid for the life of the process.
class AudioClips {
public:
    /// The clip of that name, or nullptr with one log line naming it.
    static const AudioClip* Get(std::string_view name);
    /// Every clip, in the order above.
    static const std::vector<AudioClip>& All();
};

} // namespace engine
