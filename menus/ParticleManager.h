#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/coroutine/Coroutine.h"
#include "engine/math/Vector3.h"
#include "menus/Singleton.h"

/// Shows an effect object at a place for a while: either the prepared object itself, moved there
/// and hidden again afterwards, or a copy of it that is destroyed afterwards. Waits are in scaled
/// time; the sequences end with this component, leaving the effect as it is.
class ParticleManager : public Singleton<ParticleManager> {
 public:
  ParticleManager() = default;
  ParticleManager(const ParticleManager&) = default;

  /// Shown when the main menu starts.
  engine::Ref<engine::GameObject> Appreciation;
  /// Shown while the selection menu is open.
  engine::Ref<engine::GameObject> LevelCompleted;

  /// `lifetime` in seconds of scaled time; `Instance` true shows a copy at `position` (the
  /// template stays untouched), false moves and shows `current_particle` itself.
  void ShowParticle(const engine::Ref<engine::GameObject>& current_particle, float lifetime,
                    engine::Vector3 position, bool Instance);

  engine::Coroutine ParticleLifeTime(engine::Ref<engine::GameObject> current, float timer);
  engine::Coroutine ParticleDestroyer(engine::Ref<engine::GameObject> newParticle, float timer);
};
