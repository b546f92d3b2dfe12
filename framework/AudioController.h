#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "framework/SingletonScene.h"

namespace Vesk {

/// The scene's audio hub: plays the button click and keeps every audio source muted or not after
/// the two saved settings, which it reads again every frame (a toggle shows on the next frame).
class AudioController : public SingletonScene<AudioController> {
 public:
  /// Saved settings, integers: exactly 1 means on; anything else, or no key, means off.
  static constexpr std::string_view kMusicKey = "IsMusicAuio";
  static constexpr std::string_view kSoundKey = "IsSoundAuio";

  /// Obeys the music setting only. Set by the scene; absent, the music step does nothing.
  engine::Ref<engine::AudioSource> BackGroundMusic;
  /// Its clip is the click; obeys the sound setting. Set by the scene; absent, Click is silent.
  engine::Ref<engine::AudioSource> clickAudio;
  /// The sources found at the last check: the audio system's live sources, in its order.
  std::vector<engine::Ref<engine::AudioSource>> Audios;

  /// Plays the click from the start of its clip, restarting one that still sounds.
  void Click();
  /// Makes `clip` the background music and plays it from the beginning.
  void PlayBackGround(std::shared_ptr<engine::AudioClip> clip);
  /// Sets the mute flag of every live source except `BackGroundMusic`; volumes are not touched.
  void SetVolumeMute(bool isMute);
  /// Applies both saved settings.
  void checkAudio();

  void Start() override;
  void Update() override;
};

}  // namespace Vesk
