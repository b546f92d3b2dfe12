#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace Vesk {

class PassangerOnBike;

/// One point of a level's passenger route. The bike's arrival starts a pick-up when nobody rides,
/// a drop-off otherwise; either holds the bike for 3 s under a 4 s screen fade. Every wait is in
/// scaled time, so a paused game freezes the stop.
class BikeOnCheckpoint : public engine::Behaviour {
 public:
  /// The on-screen driving controls, hidden while the bike is held.
  engine::Ref<engine::GameObject> MobileControls;
  /// Full-screen fade, shown for 4 s at each stop.
  engine::Ref<engine::GameObject> ScreenFadeInAndOut;
  /// The passengers waiting at this point, used when it is reached as a pick-up.
  std::vector<engine::Ref<engine::Animator>> PassangersAnimators;

  static constexpr float kPickUpHideWait = 1.9f;
  static constexpr float kPickUpBoardWait = 0.5f;
  static constexpr float kDropOffWait = 1.5f;
  static constexpr float kAppreciationWait = 1.5f;
  static constexpr float kTutorialItemWait = 2.5f;
  static constexpr float kHoldWait = 3.0f;
  static constexpr float kControlsAgainWait = 1.5f;
  static constexpr float kFadeWait = 4.0f;

  /// Advances the route on the registered manager.
  void NewCheckpoint();

  engine::Coroutine BikeReachedOnPickUpPoint();
  engine::Coroutine BikeReachedOnDropPoint();
  engine::Coroutine AppreciationPanelShowAndHide();
  engine::Coroutine TutorialList();
  engine::Coroutine BikeStopOnPoint();
  engine::Coroutine ScreenFadeInAndOutDelay();

  /// Arrival: only a collider whose own object is tagged "Player" counts, once per point.
  void OnTriggerEnter(engine::Collider& other) override;
  /// A stop cut short (the point switched off or destroyed) lets the bike go in its mode.
  void OnDisable() override;

 private:
  engine::Coroutine HoldWith(engine::Behaviour& control);
  void EndHold();

  engine::Ref<PassangerOnBike> m_heldBike;
  engine::Ref<engine::Behaviour> m_heldControl;
  bool m_reached = false;
};

}  // namespace Vesk
