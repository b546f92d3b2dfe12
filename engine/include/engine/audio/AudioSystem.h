#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Engine;

class AudioSource;

namespace detail {
class AudioDevice;
class AudioDeviceOpener;
}  // namespace detail

/// What the mixer did, for tests and the frame-time overlay.
struct AudioStats {
  /// Output samples mixed since the start.
  std::uint64_t samplesMixed = 0;
  /// Loudest output sample of the latest block, after the master volume.
  float peak = 0.0f;
  /// Voices (clips and one-shots) that made sound in the latest block.
  int soundingVoices = 0;
  /// One-shots started since the start.
  std::uint64_t oneShotsStarted = 0;
};

/// Mixes the enabled audio sources once a frame, for the frame's real duration. Without a
/// device (headless, tests) the mix is measured and thrown away, so play positions, levels
/// and counts behave as they would with sound.
class AudioSystem final : public Subsystem {
 public:
  AudioSystem();
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  static AudioSystem& Get();
  static AudioSystem* Find();

  /// Opens the sound card through SDL. When none opens, SDL's "dummy" driver takes its place
  /// (one log line); false only when even that fails, and mixing stays device-less.
  bool OpenDevice();
  /// Starts opening the sound card on a thread of its own and returns at once: a missing card
  /// costs SDL a tenth of a second to give up on, which no frame waits for. The mixer takes the
  /// device at the first frame after it opened; until then it mixes without one, so sounds played
  /// meanwhile are not heard. No effect while a device is open or opening.
  void OpenDeviceInBackground();
  /// True from OpenDeviceInBackground until the device is taken (or found missing).
  bool deviceOpening() const { return m_opener != nullptr; }
  /// Waits for a background open to end and takes its device; false when there is none.
  bool WaitForDevice();
  /// Closes the device; a background open still running is waited for first.
  void CloseDevice();
  bool hasDevice() const { return m_device != nullptr; }
  /// SDL's audio driver in use ("pulseaudio", "alsa", "dummy"), or "none".
  std::string driverName() const;
  int sampleRate() const { return m_rate; }

  /// The enabled sources on active objects, in the order they were enabled.
  const std::vector<AudioSource*>& Sources() const { return m_sources; }
  const AudioStats& stats() const { return m_stats; }

  /// 0..1 over everything.
  float masterVolume = 1.0f;

  void Render() override;

  void Register(AudioSource& s);
  void Unregister(AudioSource& s);
  void NoteOneShot() { ++m_stats.oneShotsStarted; }

 private:
  void Mix(int count);
  bool Attach(std::unique_ptr<detail::AudioDevice> device);
  void TakeOpened();

  Engine& m_engine;
  std::vector<AudioSource*> m_sources;
  std::vector<float> m_block;
  std::vector<float> m_silence;
  std::unique_ptr<detail::AudioDevice> m_device;
  std::unique_ptr<detail::AudioDeviceOpener> m_opener;
  int m_rate = 44100;
  double m_carry = 0.0;  // fraction of a sample owed to the next block
  AudioStats m_stats;
};

}  // namespace engine
