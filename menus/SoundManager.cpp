/*
 * Plays sounds through two looping sources and this object's own source, which is looked up at
 * each one-shot.
 */
#include "menus/SoundManager.h"

#include <stdexcept>
#include <string>

void SoundManager::PlayBackGround(int index) {
  // The negative test comes first because the cast would turn -1 into a huge index. With three
  // loops, 0 to 2 pass.
  if (index < 0 || static_cast<std::size_t>(index) >= BGz.size())
    throw std::out_of_range("SoundManager: PlayBackGround(" + std::to_string(index) + ") with " +
                            std::to_string(BGz.size()) + " background loops");
  Looper->clip = BGz[static_cast<std::size_t>(index)];
  Looper->Play();
}

void SoundManager::PlayOneShots(const Clip& toPlay) {
  auto* source = GetComponent<engine::AudioSource>();
  if (!source) throw std::logic_error("SoundManager: PlayOneShots needs an AudioSource on '" + gameObject().name + "'");
  source->PlayOneShot(toPlay);
}

void SoundManager::PlayToggleForOneShotSloop(const Clip& clips) {
  // While a sound plays, passing a different clip stops it and does not start the new one.
  if (clips && !OneShotLooper->isPlaying()) {
    OneShotLooper->clip = clips;
    OneShotLooper->Play();
  } else {
    OneShotLooper->Stop();
  }
}
