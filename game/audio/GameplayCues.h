#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace Vesk {

class AudioController;

/// The ride's cues, heard from what the player sees: a chime when riders board (a riding group of
/// a bike comes into view) and another when they leave (one goes), the level's sting when its
/// complete or failed panel opens. Watches once a frame and allocates nothing; the sounds obey the
/// sound switch through the scene's audio controller.
class GameplayCues final : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> source;
  /// Every riding group of every bike of the scene.
  std::vector<engine::Ref<engine::GameObject>> riders;
  engine::Ref<engine::GameObject> completePanel;
  engine::Ref<engine::GameObject> failedPanel;

  /// Cues played since the scene started, by kind, for the scene's checks.
  int pickUps() const { return m_pickUps; }
  int dropOffs() const { return m_dropOffs; }

  void Start() override;
  void LateUpdate() override;

 private:
  int Riding() const;
  int m_riding = 0;
  int m_pickUps = 0;
  int m_dropOffs = 0;
  bool m_complete = false;
  bool m_failed = false;
};

namespace Sounds {

struct GameplayCuesDef {
  /// The bikes of the scene; their riding groups are found on their passenger holders.
  std::vector<engine::GameObject*> bikes;
  engine::GameObject* completePanel = nullptr;
  engine::GameObject* failedPanel = nullptr;
};

/// Adds the cues to the scene's audio object, on their own source.
GameplayCues& AddGameplayCues(AudioController& audio, const GameplayCuesDef& def);

}  // namespace Sounds

}  // namespace Vesk
