/*
 * Shows a stored audio flag as one of two faces and flips it on a press. The flag is read afresh
 * for each press and not cached here, so a change made elsewhere is respected.
 */
#include "frontend/audio_toggle.h"

#include "frontend/audio_controller.h"
#include "frontend/profile.h"
#include "platform/core/game_object.h"

namespace frontend {

bool AudioToggle::IsOn() const {
    return kind == Kind::Music ? AudioController::MusicOn() : AudioController::SoundOn();
}

void AudioToggle::Start() {
    Show(IsOn());
}

void AudioToggle::Press() {
    const bool now = !IsOn();
    if (AudioController* audio = AudioController::Instance) {
        if (kind == Kind::Music) {
            audio->SetMusic(now);
        } else {
            audio->SetSound(now);
        }
    } else {
        // With no controller there is no volume to change here; the stored value is applied when a
        // controller next starts.
        Profile::SetSetting(kind == Kind::Music ? "music_on" : "sound_on", now ? 1 : 0);
    }
    Show(now);
}

void AudioToggle::Show(bool isOn) {
    if (on) {
        on->SetActive(isOn);
    }
    if (off) {
        off->SetActive(!isOn);
    }
}

} // namespace frontend
