#pragma once

#include "platform/core/component.h"

#include <string_view>

namespace engine {
class AudioSource;
}

namespace frontend {

/// The scene's music source and the two sound settings. On creation it writes the first-start settings
/// (music and sound on); when the scene starts it applies them: the music plays at its own volume or not at
/// all, and "sound_on" turns the whole audio output, music included, on or off.
class AudioController : public engine::Component {
public:
    static inline AudioController* Instance = nullptr;

    engine::AudioSource* audio = nullptr; ///< the music, on the same object
    float onVolume = 1.0f;                ///< the music's volume while it is on: the scene's own mix

    /// Music on or off: its volume, stored as "music_on".
    void SetMusic(bool on);
    /// All sound on or off: the listener's volume, stored as "sound_on".
    void SetSound(bool on);

    static bool MusicOn();
    static bool SoundOn();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

} // namespace frontend
