#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/HelicopterController.h"
#include "gameplay/HoverCarControl.h"

namespace Vesk {

/// The passenger holder on a gameplay bike: the two riding groups, the bike's two driving
/// components and the arrow that points at the next route point. It also holds the bike still
/// while a stop keeps it.
class PassangerOnBike : public engine::Behaviour {
 public:
  /// Riding group shown while the manager's `TooglePassangers` is true.
  engine::Ref<engine::GameObject> Passangers;
  /// Riding group shown while `TooglePassangers` is false.
  engine::Ref<engine::GameObject> Passangers2;
  /// The bike's ground-mode and flight-mode driving components, found when this starts.
  engine::Ref<HoverCarControl> HoverBikeControls;
  engine::Ref<HelicopterController> HelicopterControls;
  /// The registered holder; absent when none was created or it was destroyed.
  static inline engine::Ref<PassangerOnBike> instance;
  /// The arrow on the bike that points at the next route point.
  engine::Ref<engine::GameObject> StopIndicationArrow;

  void Awake() override;
  void Start() override;
  /// Keeps a held bike's velocities at zero.
  void FixedUpdate() override;

  /// Shows (true) or hides (false) the riding group `TooglePassangers` selects.
  void InSidePassangers(bool status);

  /// Holds the bike still: velocities zeroed and kept at zero, gravity off. Holds nest.
  void Hold();
  /// Ends one hold; the last one gives the body its gravity back.
  void Release();
  /// True while a stop holds the bike; the mode switch is ignored then.
  bool IsHeld() const { return m_holds > 0; }

  /// Finds the driving components on this object or its ancestors, nearest first, when they
  /// are not set yet (a stop may need them before Start).
  void FindControls();

 private:
  engine::Rigidbody* Body() const;

  int m_holds = 0;
  bool m_hadGravity = true;
};

}  // namespace Vesk
