/*
 * Turns changes in what the scene shows into one-shot sounds. Each LateUpdate compares the number
 * of visible rider groups and the state of the two panels with the values kept from the frame
 * before, and plays a cue on the difference. Start takes the first reading from the references
 * AddGameplayCues fills in, so whatever is already visible then stays silent.
 */
#include "game/audio/GameplayCues.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "framework/AudioController.h"
#include "game/audio/GameSounds.h"
#include "gameplay/PassangerOnBike.h"

namespace Vesk {

namespace {

bool Open(const engine::Ref<engine::GameObject>& panel) {
  const engine::GameObject* p = panel.get();
  return p && p->activeInHierarchy();
}

}  // namespace

int GameplayCues::Riding() const {
  int n = 0;
  for (const auto& g : riders)
    if (const engine::GameObject* go = g.get(); go && go->activeInHierarchy()) ++n;
  return n;
}

void GameplayCues::Start() {
  m_riding = Riding();
  m_complete = Open(completePanel);
  m_failed = Open(failedPanel);
}

void GameplayCues::LateUpdate() {
  engine::AudioSource* out = source.get();
  const int riding = Riding();
  // Only the net change counts: going from 1 group to 3 plays one chime and adds one to the
  // counter, and a swap within one frame plays nothing.
  if (riding > m_riding) {
    ++m_pickUps;
    if (out) out->PlayOneShot(Sounds::PickUpChime());
  } else if (riding < m_riding) {
    ++m_dropOffs;
    if (out) out->PlayOneShot(Sounds::DropOffChime());
  }
  m_riding = riding;
  const bool complete = Open(completePanel), failed = Open(failedPanel);
  if (complete && !m_complete && out) out->PlayOneShot(Sounds::CompleteSting());
  if (failed && !m_failed && out) out->PlayOneShot(Sounds::FailedSting());
  // Stored even without a source, so a source that appears later plays no stale sting.
  m_complete = complete;
  m_failed = failed;
}

namespace Sounds {

GameplayCues& AddGameplayCues(AudioController& audio, const GameplayCuesDef& def) {
  auto& cues = audio.gameObject().AddComponent<GameplayCues>();
  cues.source = &AddCueSource(audio);
  for (engine::GameObject* bike : def.bikes) {
    if (!bike) continue;
    for (PassangerOnBike* holder : bike->GetComponentsInChildren<PassangerOnBike>(true)) {
      if (holder->Passangers) cues.riders.emplace_back(holder->Passangers.get());
      if (holder->Passangers2) cues.riders.emplace_back(holder->Passangers2.get());
    }
  }
  cues.completePanel = def.completePanel;
  cues.failedPanel = def.failedPanel;
  return cues;
}

}  // namespace Sounds

}  // namespace Vesk
