/*
 * Holds the playback state of one looping or single clip and a list of overlapping one-shots. The
 * methods here only change that state; AudioSystem::Mix reads it each frame, advances the
 * positions, which count clip samples, and ends finished voices. OnEnable and OnDisable decide
 * whether the mixer sees the source.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"

namespace engine {

// Copies the settings but not the playback: position, flags and one-shots stay with the original.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      mute(other.mute),
      volume(other.volume),
      loop(other.loop),
      pitch(other.pitch),
      playOnAwake(other.playOnAwake) {
  m_oneShots.reserve(kMaxOneShots);
}

void AudioSource::Play() {
  if (m_paused) {
    m_paused = false;
    return;
  }
  // A playing clip restarts; a stopped one starts at the time set meanwhile (0 by default).
  if (m_playing) m_position = 0.0;
  m_playing = clip != nullptr;
  m_paused = false;
}

void AudioSource::Stop() {
  m_playing = false;
  m_paused = false;
  m_position = 0.0;
  m_oneShots.clear();
  m_level = 0.0f;
}

void AudioSource::Pause() {
  // Ignored unless playing; a stray flag would make the next Play() merely clear it.
  if (m_playing) m_paused = true;
}

void AudioSource::UnPause() { m_paused = false; }

float AudioSource::time() const { return clip ? static_cast<float>(m_position / clip->frequency()) : 0.0f; }

void AudioSource::SetTime(float seconds) {
  if (!clip || !std::isfinite(seconds)) return;
  // Stops at the last sample: in a clip of 44100 samples at 44100 Hz, 5 seconds becomes 44099.
  m_position = std::clamp(static_cast<double>(seconds) * clip->frequency(), 0.0,
                          static_cast<double>(std::max(clip->sampleCount() - 1, 0)));
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  // When full, the oldest one-shot is cut off for the new one.
  if (m_oneShots.size() >= kMaxOneShots) m_oneShots.erase(m_oneShots.begin());
  m_oneShots.push_back(
      Voice{std::move(oneShot), 0.0, std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f});
  ++m_oneShotsStarted;
  if (AudioSystem* audio = AudioSystem::Find()) audio->NoteOneShot();
}

void AudioSource::OnEnable() {
  AudioSystem::Get().Register(*this);
  if (playOnAwake && clip) {
    m_position = 0.0;
    m_playing = true;
    m_paused = false;
  }
}

void AudioSource::OnDisable() {
  Stop();
  // The mixer keeps a plain pointer to this source, so it must be removed.
  if (AudioSystem* audio = AudioSystem::Find()) audio->Unregister(*this);
}

}  // namespace engine
