#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Vesk {

class ControlSwitcher;
class HelicopterController;
class HoverCarControl;

/// What a rider needs to read, refreshed every frame from the bike: the mode in words, speed,
/// height above the ground, the engine force as a gauge while flying, and one line saying why a
/// control does nothing when it does nothing for a reason. It also shows the touch pads while the
/// player touches the screen and hides them while a keyboard or gamepad drives. A text is written
/// only when the value it shows changes, into the capacity it was built with: a frame allocates
/// nothing. Build one with AddRideHud; every scene that rides a bike uses the same piece.
class RideHud : public engine::Behaviour {
 public:
  /// Why a control does nothing just now.
  enum class Hint : std::uint8_t {
    None,
    LiftOff,      // flight mode on the ground: the stick and turn keys wait for the lift
    TopHeight,    // the lift fades out towards the flight model's effective height
    FlightKeys,   // engine force keys in ground mode
    TurnKeys,     // flight's turn keys in ground mode
    Upright,      // lying on its side or back, the hover points push sideways
    Held,         // both driving models off: riders get on or off
  };

  /// The bike read from; with none (or a destroyed one) the readouts show dashes.
  engine::Ref<engine::GameObject> bike;
  engine::Ref<engine::Text> modeText;
  /// The numbers alone ("37", "1.5", "200+", "12.6"); their units are labels of their own.
  engine::Ref<engine::Text> speedText;
  engine::Ref<engine::Text> heightText;
  engine::Ref<engine::Text> engineText;
  engine::Ref<engine::Text> hintText;
  /// The readouts' backing panel: taller while the gauge shows.
  engine::Ref<engine::RectTransform> readouts;
  /// Shown only in flight.
  engine::Ref<engine::GameObject> engineGauge;
  /// Its width follows the engine force from 0 to `gaugeMax`.
  engine::Ref<engine::RectTransform> engineFill;
  /// Marks the engine force that holds the bike at its present height.
  engine::Ref<engine::RectTransform> holdMark;
  engine::Ref<engine::GameObject> hintPanel;
  /// The root of the on-screen pads, shown and hidden; none leaves them to the scene.
  engine::Ref<engine::GameObject> touchPads;
  /// Engine force at a full gauge (the main rotor reaches its top speed at 37.5).
  float gaugeMax = 40.0f;
  /// Reference units of the gauge's full width.
  float gaugeWidth = 210.0f;
  /// Heights of at most this many metres are measured; above, the height reads as over it.
  float heightRange = 200.0f;
  /// Fraction of the effective height from which holding Space earns the top-height hint.
  float topHeightShare = 0.9f;
  /// The bike's up axis below this height (cosine of the tilt) offers the reset key.
  float tippedUp = 0.5f;
  /// Unscaled seconds between refreshes of the numbers (speed, height, engine force).
  float refreshInterval = 0.1f;
  /// Readout panel heights without and with the gauge.
  float readoutHeight = 84.0f;
  float gaugeReadoutHeight = 126.0f;
  /// In a tall window the pads fill the bottom corners across its width: while they show, the
  /// readouts stand this far above the bottom edge, clear of every pad.
  float tallAbovePads = 400.0f;

  Hint hint() const { return m_hint; }
  /// The line a hint shows for a keyboard or gamepad rider, or for one on the touch pads.
  static std::string_view HintText(Hint hint, bool touch);

  void LateUpdate() override;

 private:
  void Bind();
  Hint Choose(float worldHeight) const;
  void PlaceReadouts(float height, bool abovePads);

  // The bike the components below were read from; its object this frame.
  engine::Ref<engine::GameObject> m_boundRef;
  engine::GameObject* m_bound = nullptr;
  engine::Ref<HoverCarControl> m_hover;
  engine::Ref<HelicopterController> m_heli;
  engine::Ref<engine::Rigidbody> m_body;
  // What is on screen, as the quantised values the texts were written from.
  int m_shownMode = -1;
  int m_shownAbovePads = -1;
  int m_shownSpeed = -1;
  int m_shownHeight = -1;
  int m_shownForce = -1;
  int m_shownFill = -1;
  int m_shownMark = -1;
  float m_sinceRefresh = 0.0f;
  Hint m_hint = Hint::None;
  bool m_hintTouch = false;
  bool m_hintShown = false;
};

/// The HUD on its own canvas above the pads: mode, speed and height at the bottom centre between
/// the pads, the engine gauge under them in flight, the hint line above. `controls` is what
/// Kit::DrivingControls returned: the HUD shows and hides its "TouchPads" root. None: no pads.
RideHud& AddRideHud(engine::GameObject& bike, const ControlSwitcher* controls);

}  // namespace Vesk
