#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Mono sound in memory: samples in -1..1 at `frequency()` per second. Built procedurally or
/// loaded from a WAV file; shared by the sources that play it.
class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  enum class Waveform : std::uint8_t { Sine, Square, Triangle, Saw };

  /// One step of a sequence: a pitch in Hz (0 is a rest) held for `beats`.
  struct Note {
    float frequency = 0.0f;
    float beats = 1.0f;
  };

  AudioClip(std::string name, std::vector<float> samples, int frequency = kSampleRate);

  /// A tone with short fades at both ends, so it starts and stops without a click.
  static std::shared_ptr<AudioClip> Tone(std::string name, float frequency, float seconds,
                                         float volume = 0.5f, Waveform waveform = Waveform::Sine);
  /// White noise that dies away over `seconds` (impacts, whooshes). The same seed gives the same clip.
  static std::shared_ptr<AudioClip> Noise(std::string name, float seconds, float volume = 0.5f,
                                          std::uint32_t seed = 1);
  /// Notes one after another at `bpm` beats a minute, each with its own short envelope.
  static std::shared_ptr<AudioClip> Sequence(std::string name, const std::vector<Note>& notes, float bpm,
                                             float volume = 0.4f, Waveform waveform = Waveform::Triangle);
  /// The clips sounding together, as long as the longest; all must share one frequency.
  static std::shared_ptr<AudioClip> Layer(std::string name,
                                          std::initializer_list<std::shared_ptr<AudioClip>> clips);
  /// A few bars of bass and melody that loop seamlessly: the engine's stand-in music.
  static std::shared_ptr<AudioClip> MusicLoop();
  /// PCM or float WAV, any rate, mixed down to mono. Null, with one log line, when the file is
  /// missing or damaged.
  static std::shared_ptr<AudioClip> LoadWav(const std::string& path);

  const std::string& name() const { return m_name; }
  int frequency() const { return m_frequency; }
  int sampleCount() const { return static_cast<int>(m_samples.size()); }
  /// Seconds.
  float length() const { return static_cast<float>(m_samples.size()) / static_cast<float>(m_frequency); }
  const std::vector<float>& samples() const { return m_samples; }

 private:
  std::string m_name;
  std::vector<float> m_samples;
  int m_frequency;
};

}  // namespace engine
