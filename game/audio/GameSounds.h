#pragma once

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Vesk {
class AudioController;
}

/// The game's sounds, synthesised once per run and shared by every scene that plays them.
namespace Vesk::Sounds {

std::shared_ptr<engine::AudioClip> Click();
/// Eight bars of bass, chords and melody that loop without a seam.
std::shared_ptr<engine::AudioClip> MusicLoop();
std::shared_ptr<engine::AudioClip> PickUpChime();
std::shared_ptr<engine::AudioClip> DropOffChime();
std::shared_ptr<engine::AudioClip> CompleteSting();
std::shared_ptr<engine::AudioClip> FailedSting();

/// The scene's audio controller with the click and, when asked, the music loop playing. Both obey
/// the two saved switches through the controller.
AudioController& AddSceneAudio(bool withMusic);
/// A source for one-shot cues (chimes, stings) on the audio object; muted with the other sounds.
engine::AudioSource& AddCueSource(AudioController& audio);

}  // namespace Vesk::Sounds
