#include "platform/render/sdl_audio_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <span>

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        // The dummy driver accepts a device but nobody hears it.
        error = "SDL audio: only the dummy driver is available";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512; // about 23 ms at 22 kHz: short enough that a throw is heard with its animation
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts if the hardware wants something else.
    device->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->m_device == 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device->m_device, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device); // waits for a running callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const std::span<float> out(reinterpret_cast<float*>(stream), size_t(bytes) / sizeof(float));
    std::fill(out.begin(), out.end(), 0.0f);
    {
        std::lock_guard lock(device->m_lock);
        device->m_mixer.Mix(out, device->listenerVolume());
    }
    // Many voices at once would clip harshly; a hard limit is enough for short game sounds.
    for (float& s : out) {
        s = std::clamp(s, -1.0f, 1.0f);
    }
}

VoiceId SdlAudioDevice::Play(const PlayRequest& request) {
    std::lock_guard lock(m_lock);
    return m_mixer.Start(*request.clip, request.volume, request.loop);
}

void SdlAudioDevice::Stop(VoiceId voice) {
    std::lock_guard lock(m_lock);
    m_mixer.Stop(voice);
}

void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(m_lock);
    m_mixer.SetVolume(voice, volume);
}

bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(m_lock);
    return m_mixer.IsPlaying(voice);
}

void SdlAudioDevice::StopAll() {
    std::lock_guard lock(m_lock);
    m_mixer.StopAll();
}

} // namespace engine
