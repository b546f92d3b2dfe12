/*
 * Synthesises the game's sounds from note tables and simple waveforms, and wires them to audio
 * sources in a scene. Melodies pass from MIDI numbers through Notes and Hz into sequences, which
 * may then be layered into one clip. Each clip is built on the first call of its function and
 * shared by later calls, so a change made through one pointer is heard by every user.
 */
#include "game/audio/GameSounds.h"

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "framework/AudioController.h"

namespace Vesk::Sounds {

namespace {

using engine::AudioClip;
using Note = AudioClip::Note;
using Wave = AudioClip::Waveform;

// Equal-tempered pitch of a MIDI note number (69 is A4, 440 Hz); 0 is a rest.
float Hz(int midi) {
  if (midi <= 0) return 0.0f;
  // Steps one semitone at a time from A4: 72 is three steps up, about 523.3 Hz, and 57 is twelve
  // down, about 220 Hz.
  float f = 440.0f;
  int n = midi - 69;
  constexpr float kSemitone = 1.0594631f;
  for (; n > 0; --n) f *= kSemitone;
  for (; n < 0; ++n) f /= kSemitone;
  return f;
}

// Pairs are MIDI number and length in beats; a number of 0 becomes a 0 Hz note that still takes up
// its beats.
std::vector<Note> Notes(std::initializer_list<std::pair<int, float>> list) {
  std::vector<Note> out;
  out.reserve(list.size());
  for (const auto& [midi, beats] : list) out.push_back({Hz(midi), beats});
  return out;
}

// One beat lasts about 0.54 s, so the 32-beat loop runs for about 17 s.
constexpr float kBpm = 112.0f;

}  // namespace

std::shared_ptr<AudioClip> Click() {
  static const auto clip =
      AudioClip::Layer("click", {AudioClip::Tone("click tone", 1320.0f, 0.035f, 0.35f, Wave::Triangle),
                                 AudioClip::Noise("click noise", 0.02f, 0.12f, 7)});
  return clip;
}

std::shared_ptr<AudioClip> MusicLoop() {
  // Eight bars of four beats: I - vi - IV - V twice in C, a walking bass, soft chords and a tune.
  static const auto clip = [] {
    const int roots[] = {48, 45, 41, 43, 48, 45, 41, 43};
    std::vector<Note> bass, pad, lead;
    for (int root : roots) {
      // Four one-beat notes fill the bar: root 48 gives 36, 43, 48, 43, while the pad holds 64 for
      // all four beats.
      for (int step : {0, 7, 12, 7}) bass.push_back({Hz(root + step - 12), 1.0f});
      pad.push_back({Hz(root + 16), 4.0f});
    }
    // Each row adds up to four beats, rests included. Keep the total at 32 to match bass and pad,
    // or the layers end at different times.
    lead = Notes({{72, 1.0f}, {76, 0.5f}, {79, 0.5f}, {81, 1.0f}, {79, 1.0f},  // C
                  {76, 1.5f}, {74, 0.5f}, {72, 2.0f},                          // Am
                  {69, 1.0f}, {72, 1.0f}, {74, 1.0f}, {77, 1.0f},              // F
                  {76, 2.0f}, {74, 1.0f}, {0, 1.0f},                           // G
                  {72, 1.0f}, {79, 1.0f}, {76, 1.0f}, {72, 1.0f},              // C
                  {74, 1.0f}, {76, 1.0f}, {72, 2.0f},                          // Am
                  {69, 1.0f}, {72, 0.5f}, {74, 0.5f}, {77, 1.0f}, {81, 1.0f},  // F
                  {79, 3.0f}, {0, 1.0f}});                                     // G
    return AudioClip::Layer("music loop", {AudioClip::Sequence("bass", bass, kBpm, 0.28f, Wave::Triangle),
                                           AudioClip::Sequence("pad", pad, kBpm, 0.1f, Wave::Sine),
                                           AudioClip::Sequence("lead", lead, kBpm, 0.16f, Wave::Square)});
  }();
  return clip;
}

// Four beats at 420 per minute, a little under 0.6 s.
std::shared_ptr<AudioClip> PickUpChime() {
  static const auto clip = AudioClip::Sequence("pick-up chime", Notes({{76, 1.0f}, {79, 1.0f}, {84, 2.0f}}),
                                               420.0f, 0.4f, Wave::Sine);
  return clip;
}

std::shared_ptr<AudioClip> DropOffChime() {
  static const auto clip =
      AudioClip::Sequence("drop-off chime", Notes({{84, 1.0f}, {79, 1.0f}, {88, 1.0f}, {91, 3.0f}}), 420.0f,
                          0.4f, Wave::Triangle);
  return clip;
}

// Both layers last seven beats, 1.4 s at 300 per minute, and the low bass note enters on beat
// three together with the long final note of the tune.
std::shared_ptr<AudioClip> CompleteSting() {
  static const auto clip = AudioClip::Layer(
      "complete sting",
      {AudioClip::Sequence("complete tune", Notes({{72, 1.0f}, {76, 1.0f}, {79, 1.0f}, {84, 4.0f}}), 300.0f,
                           0.35f, Wave::Square),
       AudioClip::Sequence("complete bass", Notes({{48, 3.0f}, {36, 4.0f}}), 300.0f, 0.3f, Wave::Triangle)});
  return clip;
}

// Falls by semitones from 67 to 64 and lasts seven beats, 2.1 s at 200 per minute.
std::shared_ptr<AudioClip> FailedSting() {
  static const auto clip = AudioClip::Sequence(
      "failed sting", Notes({{67, 1.0f}, {66, 1.0f}, {65, 1.0f}, {64, 4.0f}}), 200.0f, 0.3f, Wave::Saw);
  return clip;
}

// Every call creates another "Audio" object, so call it once per scene. Without music,
// BackGroundMusic is not assigned here.
AudioController& AddSceneAudio(bool withMusic) {
  auto& go = engine::GameObject::Create("Audio");
  auto& click = go.AddComponent<engine::AudioSource>(Click());
  click.playOnAwake = false;
  auto& audio = go.AddComponent<AudioController>();
  audio.clickAudio = &click;
  if (withMusic) {
    auto& music = go.AddComponent<engine::AudioSource>(MusicLoop());
    music.loop = true;
    music.volume = 0.6f;
    music.playOnAwake = true;
    audio.BackGroundMusic = &music;
  }
  return audio;
}

// Puts a further source beside the controller's own, with no clip set, so a cue need not take over
// the click or music source.
engine::AudioSource& AddCueSource(AudioController& audio) {
  auto& cues = audio.gameObject().AddComponent<engine::AudioSource>();
  cues.playOnAwake = false;
  return cues;
}

}  // namespace Vesk::Sounds
