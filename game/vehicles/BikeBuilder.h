#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Vesk {

/// The hover bike's scene values. The defaults are the tuned bike that every scene places, so it
/// feels the same everywhere; the controllers' own construction defaults are only where tuning
/// started. The flight model keeps its construction defaults.
struct BikeSettings {
  // Rigid body in ground mode; the mode switch sets the same three on every return to the ground.
  float mass = 70.0f;        // kg; the switcher's ground mass
  float drag = 3.0f;         // per second: top speed = thrust / (mass x drag), time constant 1/3 s
  float angularDrag = 4.0f;  // per second: turns settle in a quarter second, rolls die out

  // Hover model.
  // N per point on the ground: twice the weight in all, so the points float at half the ray.
  float hoverForce = 343.0f;
  // m of ray: points 1.95 m up (the underside 1.35 m); 352 N/m in all, 2.2 rad/s, damping
  // ratio 0.67 with drag 3. Roll stiffness: 170 N m/rad from the springs plus 410 from the
  // pendulum (weight x the 0.6 m from the centre of mass up to the points).
  float hoverHeight = 3.9f;
  // N s/m per point against its vertical speed: with drag 3, 1.2 times critical damping (drag
  // alone gives 0.67), so a fall from height stops 1.1 m over the ground, not 0.1 m.
  float hoverDamping = 40.0f;
  float forwardAcl = 4100.0f;   // N at full stick: 20 m/s flat out against drag 3 at 70 kg
  float backwardAcl = 1025.0f;  // N at full back stick: a quarter of forward, 5 m/s in reverse
  // m ahead of the centre of mass: the hull's end at its height, where a wall meets it.
  float driveReach = 1.1f;
  float turnStrength = 192.0f;  // N m at full stick: 90 degrees a second against angular drag 4
  float deadZone = 0.1f;        // the stick's dead zone, as built

  // Layout, in the bike's frame; the origin is the underside of the body.
  engine::Vector3 bodySize{0.9f, 0.6f, 2.2f};  // collider and hull
  float hoverPointHalfWidth = 0.7f;            // m: outriggers wider than the hull, for roll stiffness
  float hoverPointHalfLength = 1.0f;           // m: near the nose and the tail
  // m above the origin, level with the hull's top. At or above the origin a point that finds no
  // ground pulls the bike down, so a bike above its rays sinks back; a bike resting on its hull
  // still finds the ground under every point.
  float hoverPointHeight = 0.6f;
  // m above the origin. Below the hover points, so their upward pushes hang the bike like a
  // pendulum; above them it balances on stilts and tips over by itself.
  float centerOfMassHeight = 0.0f;

  // Flight model.
  /// N per kg at full forward stick in flight: with the lift's own share of the pitched nose,
  /// about 1.06 x this + 3.6 m/s flat out against the flight drag of 1.
  float flightForwardForce = 10.0f;
  bool isOnGround = false;  // the bike starts hovering clear of the ground: the stick works at once

  /// Metres from the ground up to the origin at rest: where the four hover pushes carry the
  /// weight, less the points' height above the origin.
  float RestHeight(float gravity = 9.81f) const {
    return hoverHeight * (1.0f - mass * gravity / (4.0f * hoverForce)) - hoverPointHeight;
  }

  engine::Color hullColor{0.95f, 0.72f, 0.1f, 1.0f};
  engine::Color trimColor{0.15f, 0.15f, 0.18f, 1.0f};
};

/// Builds a hover bike at `position`: rigid body and box collider, four hover points, both
/// controllers (ground mode enabled, flight mode disabled), the control panel, two rotors and
/// the recovery (the scene sets its switcher and bounds).
/// Tagged "Player". Every field is set before the bike's components are created.
engine::GameObject& BuildBike(const BikeSettings& settings, engine::Vector3 position,
                              engine::Quaternion rotation = engine::Quaternion::Identity());

}  // namespace Vesk
