#pragma once

#include <memory>
#include <string>

namespace engine::detail {

/// An SDL audio output fed from the main thread through SDL's queue: no callback thread
/// touches the engine's sources.
class AudioDevice {
 public:
  /// The system's sound card, else SDL's dummy driver (logged once); null when neither opens.
  static std::unique_ptr<AudioDevice> Open();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  int rate() const { return m_rate; }
  const std::string& driver() const { return m_driver; }
  /// Seconds of sound waiting in the queue.
  double QueuedSeconds() const;
  /// Mono floats at rate().
  void Queue(const float* samples, int count);

 private:
  AudioDevice() = default;
  unsigned m_id = 0;
  int m_rate = 44100;
  std::string m_driver;
};

}  // namespace engine::detail
