#include "AudioDevice.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine::detail {

namespace {

// Opens the default output of the driver SDL picks; 0 and the reason on failure.
SDL_AudioDeviceID TryOpen(SDL_AudioSpec& obtained, std::string& reason) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return id;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open() {
  SDL_AudioSpec obtained;
  SDL_zero(obtained);
  std::string reason;
  SDL_AudioDeviceID id = TryOpen(obtained, reason);
  if (id == 0) {
    Log::Warning("No audio device (" + reason + "); using SDL's dummy audio driver");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    id = TryOpen(obtained, reason);
    if (id == 0) {
      Log::Warning("Even the dummy audio driver failed (" + reason + "); sound is off");
      return nullptr;
    }
  }
  auto device = std::unique_ptr<AudioDevice>(new AudioDevice());
  device->m_id = id;
  device->m_rate = obtained.freq > 0 ? obtained.freq : 44100;
  const char* driver = SDL_GetCurrentAudioDriver();
  device->m_driver = driver ? driver : "unknown";
  SDL_PauseAudioDevice(id, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(m_id);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double AudioDevice::QueuedSeconds() const {
  return static_cast<double>(SDL_GetQueuedAudioSize(m_id)) / (sizeof(float) * static_cast<double>(m_rate));
}

void AudioDevice::Queue(const float* samples, int count) {
  if (count > 0) SDL_QueueAudio(m_id, samples, static_cast<Uint32>(count) * sizeof(float));
}

}  // namespace engine::detail
