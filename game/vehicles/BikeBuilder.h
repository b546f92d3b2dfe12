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
  float hoverForce = 270.0f;    // N per point on the ground: 1.57x the weight in all, floats 1.35 m up
  float hoverHeight = 3.85f;    // m of ray: a 280 N/m spring, 2 rad/s, damping ratio 0.75 with drag 3
  float forwardAcl = 4100.0f;   // N at full stick: 20 m/s flat out against drag 3 at 70 kg
  float backwardAcl = 1025.0f;  // N at full back stick: a quarter of forward, 5 m/s in reverse
  float turnStrength = 192.0f;  // N m at full stick: 90 degrees a second against angular drag 4
  float deadZone = 0.1f;        // the stick's dead zone, as built

  // Layout, in the bike's frame; the origin is the underside of the body.
  engine::Vector3 bodySize{0.9f, 0.6f, 2.2f};  // collider and hull
  float hoverPointHalfWidth = 0.7f;            // m: outriggers wider than the hull, for roll stiffness
  float hoverPointHalfLength = 1.0f;           // m: near the nose and the tail
  // m above the origin: a point that finds no ground pulls the bike down, and a bike resting on
  // its hull still finds the ground under every point.
  float hoverPointHeight = 0.05f;

  // Flight model.
  bool isOnGround = false;  // the bike starts hovering clear of the ground: the stick works at once

  engine::Color hullColor{0.95f, 0.72f, 0.1f, 1.0f};
  engine::Color trimColor{0.15f, 0.15f, 0.18f, 1.0f};
};

/// Builds a hover bike at `position`: rigid body and box collider, four hover points, both
/// controllers (ground mode enabled, flight mode disabled), the control panel and two rotors.
/// Tagged "Player". Every field is set before the bike's components are created.
engine::GameObject& BuildBike(const BikeSettings& settings, engine::Vector3 position,
                              engine::Quaternion rotation = engine::Quaternion::Identity());

}  // namespace Vesk
