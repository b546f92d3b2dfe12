#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Longest block one frame mixes: the engine caps a frame at 1/3 s.
constexpr double kMaxBlockSeconds = 0.35;
// Queue bounds for a device: below the low mark a little silence rebuilds the cushion (after a
// stall); above the high mark the game runs ahead of the card (virtual clock) and the block is
// dropped rather than queued without end.
constexpr double kLowWater = 0.02;
constexpr double kCushion = 0.04;
constexpr double kHighWater = 0.25;

// At or past the clip's end: a looping voice wraps round (true), any other stops there.
bool WrapAtEnd(double length, double& position, bool loop) {
  if (!loop || !std::isfinite(position)) return false;
  position = std::fmod(position, length);
  return true;
}

// A silent voice's mix: the play position moves sample by sample exactly as when it sounds
// (the same additions, so it stays where it would be), and nothing is added to the block.
float Advance(double length, double& position, double step, bool loop, int count, bool& finished) {
  int i = 0;
  while (i < count) {
    if (!(position < length) && !WrapAtEnd(length, position, loop)) {
      finished = true;
      break;
    }
    if (step == 1.0 && position == std::floor(position)) {
      // Whole samples at the clip's own rate: every sum is exact, so one addition does it.
      const double run = std::min(static_cast<double>(count - i), length - position);
      position += run;
      i += static_cast<int>(run);
      continue;
    }
    for (; i < count && position < length; ++i) position += step;
  }
  if (!loop && position >= length) finished = true;
  return 0.0f;
}

// Adds `count` samples of `clip` from `position` at `gain` into `out`; returns the loudest
// sample added. `position` moves on; at the end it wraps when looping, else it stops there.
float MixVoice(const AudioClip& clip, double& position, double step, float gain, bool loop, float* out,
               int count, bool& finished) {
  const std::vector<float>& samples = clip.samples();
  const auto length = static_cast<double>(samples.size());
  finished = false;
  if (samples.empty()) {
    finished = true;
    return 0.0f;
  }
  if (gain == 0.0f) return Advance(length, position, step, loop, count, finished);
  const float* s = samples.data();
  const std::size_t last = samples.size() - 1;
  // Below this position a sample's right neighbour is the next one: the run needs no wrap test.
  const double inner = length - 1.0;
  float peak = 0.0f;
  int i = 0;
  while (i < count) {
    if (!(position < length) && !WrapAtEnd(length, position, loop)) {
      finished = true;
      break;
    }
    for (; i < count && position < inner; ++i) {
      // Through a signed integer: unsigned conversions cost a branch and a dozen instructions.
      const auto whole = static_cast<std::int64_t>(position);
      const auto a = static_cast<std::size_t>(whole);
      const auto t = static_cast<float>(position - static_cast<double>(whole));
      const float v = (s[a] + (s[a + 1] - s[a]) * t) * gain;
      out[i] += v;
      peak = std::max(peak, std::fabs(v));
      position += step;
    }
    // The last sample leans on the first when looping, else on itself.
    if (i < count && position < length) {
      const std::size_t b = loop ? 0 : last;
      const auto t = static_cast<float>(position - static_cast<double>(last));
      const float v = (s[last] + (s[b] - s[last]) * t) * gain;
      out[i++] += v;
      peak = std::max(peak, std::fabs(v));
      position += step;
    }
  }
  if (!loop && position >= length) finished = true;
  return peak;
}

}  // namespace

AudioSystem::AudioSystem() : m_engine(Engine::Current()) {
  m_sources.reserve(64);
  m_block.reserve(static_cast<std::size_t>(kMaxBlockSeconds * 48000.0) + 16);
}

// Waits for a background open first: its thread must not outlive the mixer it reports to.
AudioSystem::~AudioSystem() { CloseDevice(); }

AudioSystem& AudioSystem::Get() { return Engine::Current().GetSubsystem<AudioSystem>(); }

AudioSystem* AudioSystem::Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindSubsystem<AudioSystem>() : nullptr;
}

bool AudioSystem::Attach(std::unique_ptr<detail::AudioDevice> device) {
  if (!device) return false;
  m_device = std::move(device);
  m_rate = m_device->rate();
  m_silence.assign(static_cast<std::size_t>(kCushion * m_rate), 0.0f);
  m_block.reserve(static_cast<std::size_t>(kMaxBlockSeconds * m_rate) + 16);
  return true;
}

bool AudioSystem::OpenDevice() {
  if (m_device) return true;
  if (m_opener) return WaitForDevice();
  std::vector<std::string> warnings;
  auto device = detail::AudioDevice::Open(warnings);
  for (const std::string& w : warnings) Log::Warning(w);
  return Attach(std::move(device));
}

void AudioSystem::OpenDeviceInBackground() {
  if (m_device || m_opener) return;
  m_opener = std::make_unique<detail::AudioDeviceOpener>();
}

void AudioSystem::TakeOpened() {
  std::vector<std::string> warnings;
  auto device = m_opener->Take(warnings);
  m_opener.reset();
  for (const std::string& w : warnings) Log::Warning(w);
  Attach(std::move(device));
}

bool AudioSystem::WaitForDevice() {
  if (m_opener) TakeOpened();
  return m_device != nullptr;
}

void AudioSystem::CloseDevice() {
  m_opener.reset();
  m_device.reset();
  m_rate = 44100;
}

std::string AudioSystem::driverName() const { return m_device ? m_device->driver() : std::string("none"); }

void AudioSystem::Register(AudioSource& s) {
  if (std::find(m_sources.begin(), m_sources.end(), &s) == m_sources.end()) m_sources.push_back(&s);
}

void AudioSystem::Unregister(AudioSource& s) {
  m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), &s), m_sources.end());
}

void AudioSystem::Render() {
  if (m_opener && m_opener->Ready()) TakeOpened();
  // The frame's real duration, so sound keeps time while the game is paused (time scale 0).
  const double wanted =
      std::min(static_cast<double>(m_engine.time().unscaledDeltaTime), kMaxBlockSeconds) * m_rate + m_carry;
  const int count = static_cast<int>(wanted);
  m_carry = wanted - count;
  Mix(count);
  if (!m_device || count <= 0) return;
  const double queued = m_device->QueuedSeconds();
  if (queued > kHighWater) return;
  // After a stall (or at the start) a little silence first rebuilds the cushion.
  if (queued < kLowWater) m_device->Queue(m_silence.data(), static_cast<int>(m_silence.size()));
  m_device->Queue(m_block.data(), count);
}

void AudioSystem::Mix(int count) {
  m_block.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
  int sounding = 0;
  bool written = false;
  for (AudioSource* src : m_sources) {
    src->m_level = 0.0f;
    if (src->m_playing && !src->clip) src->m_playing = false;
    if (count <= 0) continue;
    const float base =
        src->mute ? 0.0f : std::clamp(src->volume, 0.0f, 1.0f) * std::clamp(masterVolume, 0.0f, 1.0f);
    float level = 0.0f;
    if (src->isPlaying() && src->clip) {
      bool finished = false;
      const double step = static_cast<double>(src->clip->frequency()) / m_rate *
                          static_cast<double>(std::clamp(src->pitch, 0.25f, 4.0f));
      written = written || base != 0.0f;
      float peak =
          MixVoice(*src->clip, src->m_position, step, base, src->loop, m_block.data(), count, finished);
      if (finished) {
        src->m_playing = false;
        src->m_position = 0.0;
      }
      level = std::max(level, peak);
      if (peak > 0.0f) ++sounding;
    }
    auto& shots = src->m_oneShots;
    for (std::size_t i = 0; i < shots.size();) {
      bool finished = false;
      const double step = static_cast<double>(shots[i].clip->frequency()) / m_rate;
      written = written || base * shots[i].gain != 0.0f;
      float peak = MixVoice(*shots[i].clip, shots[i].position, step, base * shots[i].gain, false,
                            m_block.data(), count, finished);
      level = std::max(level, peak);
      if (peak > 0.0f) ++sounding;
      if (finished) {
        shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    src->m_level = level;
  }
  float peak = 0.0f;
  // Silent voices add nothing: a block they alone mixed is still all zeros.
  if (written)
    for (float& s : m_block) {
      s = std::clamp(s, -1.0f, 1.0f);
      peak = std::max(peak, std::fabs(s));
    }
  m_stats.samplesMixed += static_cast<std::uint64_t>(std::max(count, 0));
  m_stats.peak = peak;
  m_stats.soundingVoices = sounding;
}

}  // namespace engine
