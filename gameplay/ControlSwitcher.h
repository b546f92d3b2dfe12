#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Vesk {

/// Flips the selected bike between ground mode (HoverCarControl) and flight mode
/// (HelicopterController): controllers, rigid-body settings, on-screen control sets and the
/// switch button's glow. The switch button and the key K do the same.
class ControlSwitcher : public engine::Behaviour {
 public:
  static constexpr float kFlightMass = 100.0f;
  static constexpr float kFlightDrag = 1.0f;
  static constexpr float kGroundMass = 70.0f;
  static constexpr float kGroundDrag = 3.0f;
  static constexpr float kAngularDrag = 4.0f;

  /// True while the bike is in ground mode. The switch decides by this flag alone.
  bool isHoverBikeController = true;
  /// On-screen controls of flight mode.
  engine::Ref<engine::GameObject> flyControl;
  /// On-screen controls of ground mode.
  engine::Ref<engine::GameObject> groundControl;
  /// Highlight on the switch button, shown while flying.
  engine::Ref<engine::GameObject> switchGlow;

  /// Flips the mode; bound to the switch button.
  void SwitchControl();

  /// K flips the mode once per press, the frame it goes down.
  void Update() override;

 private:
  static engine::GameObject* SelectedBike();
};

}  // namespace Vesk
