/*
 * Plays the object's audio source once at start; without a source nothing happens.
 */
#include "effects/music.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace effects {

void Music::Start() {
    if (auto* source = GetComponent<engine::AudioSource>()) {
        source->Play();
    }
}

} // namespace effects
