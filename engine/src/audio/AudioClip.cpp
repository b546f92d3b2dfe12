/*
 * Makes mono float clips, either synthesised or read from a WAV file. The generators turn a
 * duration into a sample count, fill that many samples with wave, volume and fade multiplied
 * together, and pass them to the constructor. Sequence joins notes end to end, Layer sums finished
 * clips, and MusicLoop combines the two. Durations and volumes go through shared helpers that
 * replace unusable numbers before they size a buffer or scale a sample.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

float Wave(AudioClip::Waveform w, double phase) {  // phase in cycles
  // Keeps the place within the cycle, in 0..1, so any phase works: 2.75 gives 0.75, where the
  // triangle below is 3 - 3 = 0.
  double f = phase - std::floor(phase);
  switch (w) {
    case AudioClip::Waveform::Sine: return static_cast<float>(std::sin(kTwoPi * f));
    case AudioClip::Waveform::Square: return f < 0.5 ? 1.0f : -1.0f;
    case AudioClip::Waveform::Triangle: return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
    case AudioClip::Waveform::Saw: return static_cast<float>(2.0 * f - 1.0);
  }
  return 0.0f;
}

// Linear fades in and out, in samples, shortened for very short sounds.
float Envelope(int i, int count, int attack, int release) {
  // Each fade takes at most a quarter of the sound: with 100 samples an attack of 220 becomes 25.
  // Under 4 samples both become 0 and there is no fade.
  attack = std::min(attack, count / 4);
  release = std::min(release, count / 4);
  if (attack > 0 && i < attack) return static_cast<float>(i) / static_cast<float>(attack);
  // Counts down to exactly 0 on the last sample, so the sound ends without a click.
  if (release > 0 && i >= count - release)
    return static_cast<float>(count - 1 - i) / static_cast<float>(release);
  return 1.0f;
}

int SamplesFor(float seconds) {
  // Written as a negation so that NaN gives 0 samples as well.
  if (!(seconds > 0.0f)) return 0;
  // The cap of ten minutes also bounds an infinite duration, keeping the conversion to int in
  // range.
  return static_cast<int>(std::min(seconds, 600.0f) * AudioClip::kSampleRate);
}

// clamp would let NaN through, so non-finite volumes become silence first.
float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

// The rate is at least 1 because playback divides by it.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_frequency(std::max(frequency, 1)) {}

std::shared_ptr<AudioClip> AudioClip::Tone(std::string name, float frequency, float seconds, float volume,
                                           Waveform waveform) {
  const int count = SamplesFor(seconds);
  const float v = SafeVolume(volume);
  // Cycles per sample. A negative or non-finite frequency gives 0, which holds the wave at its
  // starting value.
  const double step = std::isfinite(frequency) ? std::max(0.0f, frequency) / kSampleRate : 0.0;
  std::vector<float> s(static_cast<std::size_t>(count));
  // The phase is computed from i rather than summed, so rounding errors do not build up over a
  // long tone. The fades last 5 ms and 20 ms.
  for (int i = 0; i < count; ++i)
    s[i] = v * Wave(waveform, step * i) * Envelope(i, count, kSampleRate / 200, kSampleRate / 50);
  return std::make_shared<AudioClip>(std::move(name), std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::Noise(std::string name, float seconds, float volume,
                                            std::uint32_t seed) {
  const int count = SamplesFor(seconds);
  const float v = SafeVolume(volume);
  std::vector<float> s(static_cast<std::size_t>(count));
  // xorshift never leaves 0, so seed 0 is replaced and gives the same burst as seed 1.
  std::uint32_t x = seed ? seed : 1u;
  for (int i = 0; i < count; ++i) {
    // xorshift32: cheap, and the same seed gives the same burst
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // Maps the 32-bit range to -1..1: dividing by 2^31 gives 0..2, then 1 is taken off.
    float white = static_cast<float>(x) / 2147483648.0f - 1.0f;
    // The decay follows the burst's length, not the clock: about 0.08 halfway and 0.007 at the
    // end, however long it is.
    float decay = std::exp(-5.0f * static_cast<float>(i) / static_cast<float>(count));
    s[i] = v * white * decay * Envelope(i, count, kSampleRate / 500, kSampleRate / 100);
  }
  return std::make_shared<AudioClip>(std::move(name), std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::Sequence(std::string name, const std::vector<Note>& notes, float bpm,
                                               float volume, Waveform waveform) {
  // Seconds per beat: 120 bpm gives 0.5, which also stands in for an unusable tempo.
  const float beat = std::isfinite(bpm) && bpm > 0.0f ? 60.0f / bpm : 0.5f;
  const float v = SafeVolume(volume);
  std::vector<float> s;
  for (const Note& n : notes) {
    const int count = SamplesFor(n.beats * beat);
    const std::size_t start = s.size();
    s.resize(start + static_cast<std::size_t>(count), 0.0f);
    // A note without a positive, finite frequency is a rest: its samples are already zero and
    // still take up their time.
    if (!(n.frequency > 0.0f) || !std::isfinite(n.frequency)) continue;
    const double step = n.frequency / kSampleRate;
    // Each note starts its wave and fades afresh, so neighbours meet at zero whatever their
    // pitches.
    for (int i = 0; i < count; ++i)
      s[start + i] = v * Wave(waveform, step * i) * Envelope(i, count, kSampleRate / 200, kSampleRate / 30);
  }
  return std::make_shared<AudioClip>(std::move(name), std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::Layer(std::string name,
                                            std::initializer_list<std::shared_ptr<AudioClip>> clips) {
  std::size_t length = 0;
  int frequency = kSampleRate;
  for (const auto& c : clips)
    if (c) {
      length = std::max(length, c->m_samples.size());
      // The last non-null clip decides the rate of the result; clips are not resampled to match.
      frequency = c->m_frequency;
    }
  std::vector<float> s(length, 0.0f);
  for (const auto& c : clips) {
    if (!c) continue;
    if (c->m_frequency != frequency) {
      Log::Warning("AudioClip::Layer: '" + c->m_name + "' has another frequency; left out of '" + name + "'");
      continue;
    }
    for (std::size_t i = 0; i < c->m_samples.size(); ++i) s[i] += c->m_samples[i];
  }
  // Limits the sum, not each clip: 0.7 and 0.6 together become 1.
  for (float& x : s) x = std::clamp(x, -1.0f, 1.0f);
  return std::make_shared<AudioClip>(std::move(name), std::move(s), frequency);
}

std::shared_ptr<AudioClip> AudioClip::MusicLoop() {
  // Two bars at 120 bpm over I-IV-V-I in C; every note fades to 0, so the loop point is silent.
  constexpr float C3 = 130.81f, F2 = 87.31f, G2 = 98.0f;
  constexpr float C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, F5 = 698.46f, G5 = 783.99f, A5 = 880.0f;
  // Both voices add up to 8 beats, 4 seconds, so they end together. Their volumes sum to 0.37,
  // well below the clamp in Layer.
  auto melody = Sequence("melody",
                         {{C5, 0.5f},
                          {E5, 0.5f},
                          {G5, 1},
                          {F5, 0.5f},
                          {A5, 0.5f},
                          {G5, 1},
                          {E5, 0.5f},
                          {D5, 0.5f},
                          {G5, 1},
                          {E5, 1},
                          {C5, 1}},
                         120.0f, 0.25f, Waveform::Triangle);
  auto bass = Sequence("bass", {{C3, 1}, {C3, 1}, {F2, 1}, {F2, 1}, {G2, 1}, {G2, 1}, {C3, 1}, {C3, 1}},
                       120.0f, 0.12f, Waveform::Square);
  return Layer("MusicLoop", {melody, bass});
}

// Returns null after logging a warning when the file cannot be loaded or converted.
std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) {
    Log::Warning("Cannot load the sound " + path + ": " + SDL_GetError());
    return nullptr;
  }
  // Whatever the file holds, convert it to mono floats at its own rate.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, wav.freq) < 0) {
    Log::Warning("Cannot convert the sound " + path + ": " + SDL_GetError());
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  // SDL converts in place and may need more room than the source takes, so the buffer is len_mult
  // times its size.
  std::vector<Uint8> work(static_cast<std::size_t>(length) *
                          static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
  std::copy(buffer, buffer + length, work.begin());
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    Log::Warning("Cannot convert the sound " + path + ": " + SDL_GetError());
    return nullptr;
  }
  // len_cvt is set only by a conversion; a file already in mono floats keeps its own length.
  const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
  // Whole floats only: 10 bytes give 2 samples and the rest is dropped.
  std::vector<float> samples(static_cast<std::size_t>(bytes) / sizeof(float));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  // One NaN or infinity would spoil every voice mixed with it.
  for (float& s : samples)
    if (!std::isfinite(s)) s = 0.0f;
  // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
  std::string name = path.substr(path.find_last_of('/') + 1);
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), wav.freq);
}

}  // namespace engine
