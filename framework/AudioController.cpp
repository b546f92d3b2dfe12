#include "framework/AudioController.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Store.h"

namespace Vesk {

void AudioController::Start() { checkAudio(); }

void AudioController::Update() { checkAudio(); }

void AudioController::checkAudio() {
  if (engine::AudioSource* music = BackGroundMusic.get()) music->mute = engine::Store::GetInt(kMusicKey) != 1;
  SetVolumeMute(engine::Store::GetInt(kSoundKey) != 1);
}

void AudioController::SetVolumeMute(bool isMute) {
  // The audio system keeps the live sources, so this costs the sources, not the scene's objects;
  // `Audios` keeps its capacity from frame to frame.
  Audios.clear();
  if (engine::AudioSystem* audio = engine::AudioSystem::Find())
    for (engine::AudioSource* source : audio->Sources()) Audios.emplace_back(source);
  const engine::AudioSource* music = BackGroundMusic.get();
  for (const engine::Ref<engine::AudioSource>& ref : Audios)
    if (engine::AudioSource* source = ref.get(); source && source != music) source->mute = isMute;
}

void AudioController::PlayBackGround(std::shared_ptr<engine::AudioClip> clip) {
  engine::AudioSource* music = BackGroundMusic.get();
  if (!music) return;
  music->clip = std::move(clip);
  if (music->isPlaying()) music->Stop();
  music->SetTime(0.0f);  // from the beginning, also after a pause
  music->Play();
}

void AudioController::Click() {
  engine::AudioSource* click = clickAudio.get();
  if (!click) return;
  click->SetTime(0.0f);
  click->Play();
}

}  // namespace Vesk
