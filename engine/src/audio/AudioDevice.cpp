#include "AudioDevice.h"

#include <SDL.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace engine::detail {

namespace {

SDL_AudioDeviceID OpenDefaultOutput(SDL_AudioSpec& obtained) {
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  return SDL_OpenAudioDevice(nullptr, 0, &want, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

#if defined(__linux__)
// ALSA's library prints its own error lines on stderr while SDL probes for a sound card; the
// warning below says what happened in one line instead. SDL loads the library itself, so its
// error hook is reached the same way: the handle stays open, keeping the hook in place.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
    return true;
  }();
  (void)done;
}
#else
void SilenceAlsa() {}
#endif

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(std::vector<std::string>& warnings) {
  SilenceAlsa();
  SDL_AudioSpec obtained;
  SDL_zero(obtained);
  SDL_AudioDeviceID id = 0;
  // SDL_AudioInit re-initialises the driver in place: no hint (a list the main thread reads) is
  // written from here, and the subsystem's count stays as it was.
  const bool subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (subsystem) id = OpenDefaultOutput(obtained);
  if (id == 0) {
    warnings.push_back(std::string("No audio device (") + SDL_GetError() + "); using SDL's dummy audio driver");
    if (SDL_AudioInit("dummy") == 0) id = OpenDefaultOutput(obtained);
    if (id == 0) {
      warnings.push_back(std::string("Even the dummy audio driver failed (") + SDL_GetError() +
                         "); sound is off");
      if (subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
      } else {
        SDL_AudioQuit();
      }
      return nullptr;
    }
  }
  auto device = std::unique_ptr<AudioDevice>(new AudioDevice());
  device->m_id = id;
  device->m_subsystem = subsystem;
  device->m_rate = obtained.freq > 0 ? obtained.freq : 44100;
  const char* driver = SDL_GetCurrentAudioDriver();
  device->m_driver = driver ? driver : "unknown";
  SDL_PauseAudioDevice(id, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(m_id);
  if (m_subsystem) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    SDL_AudioQuit();
  }
}

double AudioDevice::QueuedSeconds() const {
  return static_cast<double>(SDL_GetQueuedAudioSize(m_id)) / (sizeof(float) * static_cast<double>(m_rate));
}

void AudioDevice::Queue(const float* samples, int count) {
  if (count > 0) SDL_QueueAudio(m_id, samples, static_cast<Uint32>(count) * sizeof(float));
}

AudioDeviceOpener::AudioDeviceOpener()
    : m_thread([this] {
        m_device = AudioDevice::Open(m_warnings);
        // SDL keeps its error text per thread and frees it itself only on threads it made.
        SDL_TLSCleanup();
        m_ready.store(true, std::memory_order_release);
      }) {}

AudioDeviceOpener::~AudioDeviceOpener() {
  if (m_thread.joinable()) m_thread.join();
}

std::unique_ptr<AudioDevice> AudioDeviceOpener::Take(std::vector<std::string>& warnings) {
  if (m_thread.joinable()) m_thread.join();
  warnings.insert(warnings.end(), m_warnings.begin(), m_warnings.end());
  m_warnings.clear();
  return std::move(m_device);
}

}  // namespace engine::detail
