#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "menus/Singleton.h"

/// Background loops by index, fire-and-forget one-shots on its own object's audio source, and one
/// looping sound that the same call switches on and off. The clip slots after `BGz` are a
/// catalogue for callers, which pass the clip they want.
class SoundManager : public Singleton<SoundManager> {
 public:
  using Clip = std::shared_ptr<engine::AudioClip>;

  SoundManager() = default;
  SoundManager(const SoundManager&) = default;

  engine::Ref<engine::AudioSource> Looper;
  engine::Ref<engine::AudioSource> OneShotLooper;
  std::vector<Clip> BGz;
  std::vector<Clip> Buttons;
  Clip Swish, LevelCompleted, Sparkle, PackingSound, RailSound, PuffSound, CoinCollect, FlasherSound;

  /// Restarts `Looper` with `BGz[index]`; throws `std::out_of_range` for a bad index.
  void PlayBackGround(int index);
  /// Plays `toPlay` once over whatever this object's audio source plays; throws when the object
  /// has no audio source.
  void PlayOneShots(const Clip& toPlay);
  /// Starts `clips` on `OneShotLooper` when it is idle; otherwise (or with no clip) stops it.
  void PlayToggleForOneShotSloop(const Clip& clips);
};
