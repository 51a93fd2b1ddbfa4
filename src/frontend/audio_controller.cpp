/*
 * Keeps the stored music and sound flags in step with the live volumes. Awake prepares the volume
 * and the defaults, Start applies the flags, and the setters change the output and then store the
 * choice.
 */
#include "frontend/audio_controller.h"

#include "frontend/profile.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace frontend {

bool AudioController::MusicOn() {
    return Profile::GetSetting("music_on") == 1;
}

bool AudioController::SoundOn() {
    return Profile::GetSetting("sound_on") == 1;
}

void AudioController::Awake() {
    Instance = this;
    audio = GetComponent<engine::AudioSource>();
    if (audio) {
        // Taken before Start can mute the source; read any later, it could be 0 and the music
        // would never come back.
        onVolume = audio->volume;
    }
    Profile::WriteSettingsDefaults();
}

void AudioController::OnDestroy() {
    // Another controller may have taken over Instance by now, and its pointer must survive.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void AudioController::Start() {
    if (audio) {
        audio->volume = MusicOn() ? onVolume : 0.0f;
    }
    engine::Audio::For(world()).listener().SetVolume(SoundOn() ? 1.0f : 0.0f);
}

void AudioController::SetMusic(bool on) {
    if (audio) {
        audio->volume = on ? onVolume : 0.0f;
    }
    Profile::SetSetting("music_on", on ? 1 : 0);
}

void AudioController::SetSound(bool on) {
    engine::Audio::For(world()).listener().SetVolume(on ? 1.0f : 0.0f);
    Profile::SetSetting("sound_on", on ? 1 : 0);
}

} // namespace frontend
