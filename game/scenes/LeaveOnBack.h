#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace Vesk {

/// The back key leaves a scene that is not part of the game's own flow (the test drive): back to
/// the scene it was opened from, or out of the game when it was the first scene.
class LeaveOnBack : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;

 private:
  engine::Scene m_cameFrom;
};

}  // namespace Vesk
