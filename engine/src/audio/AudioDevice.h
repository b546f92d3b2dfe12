#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine::detail {

/// An SDL audio output fed from the main thread through SDL's queue: no callback thread
/// touches the engine's sources.
class AudioDevice {
 public:
  /// The system's sound card, else SDL's dummy driver; null when neither opens. What went wrong
  /// on the way is added to `warnings` for the caller to log.
  static std::unique_ptr<AudioDevice> Open(std::vector<std::string>& warnings);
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
  bool m_subsystem = true;  // opened through SDL's subsystem count, else by SDL_AudioInit alone
  int m_rate = 44100;
  std::string m_driver;
};

/// Opens the audio device on a thread of its own: probing for a sound card (and giving up on
/// one that is not there) takes SDL up to a tenth of a second, which must not hold up a frame.
/// Nothing is logged from that thread; the warnings come back with the device.
class AudioDeviceOpener {
 public:
  AudioDeviceOpener();
  /// Waits for the open to end; a device it made is closed.
  ~AudioDeviceOpener();
  AudioDeviceOpener(const AudioDeviceOpener&) = delete;
  AudioDeviceOpener& operator=(const AudioDeviceOpener&) = delete;

  /// True once the open has ended, with or without a device.
  bool Ready() const { return m_ready.load(std::memory_order_acquire); }
  /// Waits for the open to end and hands over its device (null when none opened).
  std::unique_ptr<AudioDevice> Take(std::vector<std::string>& warnings);

 private:
  std::unique_ptr<AudioDevice> m_device;
  std::vector<std::string> m_warnings;
  std::atomic<bool> m_ready{false};
  std::thread m_thread;  // last: started once the members it writes exist
};

}  // namespace engine::detail
