#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

/// Plays a clip, and any number of overlapping one-shots, through the audio system's mixer.
/// A muted source keeps playing silently. Disabling the source (or deactivating its object)
/// stops everything it plays.
class AudioSource final : public Behaviour {
 public:
  AudioSource() { m_oneShots.reserve(kMaxOneShots); }
  explicit AudioSource(std::shared_ptr<AudioClip> c) : AudioSource() { clip = std::move(c); }
  /// Copies the settings, not what is playing.
  AudioSource(const AudioSource& other);

  static constexpr std::size_t kMaxOneShots = 16;

  std::shared_ptr<AudioClip> clip;
  bool mute = false;
  /// 0..1, applied to the clip and the one-shots.
  float volume = 1.0f;
  bool loop = false;
  /// Playback speed of the clip, which raises or lowers its pitch: 1 as recorded, clamped to
  /// 0.25..4. One-shots play at their own speed.
  float pitch = 1.0f;
  /// Starts the clip whenever the source becomes enabled on an active object.
  bool playOnAwake = true;

  /// Plays the clip from the start (or from the time set while stopped).
  void Play();
  /// Stops the clip and every one-shot; the time returns to 0.
  void Stop();
  /// Holds the clip where it is; Play or UnPause resumes.
  void Pause();
  void UnPause();
  /// The clip is playing (one-shots do not count), muted or not.
  bool isPlaying() const { return m_playing && !m_paused; }
  bool isPaused() const { return m_paused; }
  /// Seconds into the clip.
  float time() const;
  void SetTime(float seconds);
  /// Plays `oneShot` once on top of whatever plays, at `volumeScale` times the volume. Beyond
  /// kMaxOneShots at once the oldest gives way.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

  /// Loudest sample this source put into the latest mixed block (0 when silent or muted).
  float level() const { return m_level; }
  /// One-shots sounding now.
  int oneShotsPlaying() const { return static_cast<int>(m_oneShots.size()); }
  /// One-shots started since the source was created.
  std::uint64_t oneShotsStarted() const { return m_oneShotsStarted; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double position = 0.0;  // samples of the clip
    float gain = 1.0f;
  };

  bool m_playing = false;
  bool m_paused = false;
  double m_position = 0.0;
  float m_level = 0.0f;
  std::vector<Voice> m_oneShots;
  std::uint64_t m_oneShotsStarted = 0;
};

}  // namespace engine
