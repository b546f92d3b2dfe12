/*
 * Advances one Euler angle by speed times frame time and writes it back with the two starting
 * angles.
 */
#include "gameplay/HeliRotorController.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace Vesk {

void HeliRotorController::SetRotarSpeed(float value) {
  _rotarSpeed = engine::Mathf::Clamp(value, 0.0f, kMaxRotarSpeed);
}

void HeliRotorController::Start() { OriginalRotate = transform().localEulerAngles(); }

void HeliRotorController::Update() {
  // Wrapping keeps the angle small and precise over long runs: 350 plus 3000 x 0.02 is 410, stored
  // as 50.
  rotateDegree = std::fmod(rotateDegree + RotarSpeed() * engine::Time::DeltaTime(), 360.0f);
  const engine::Vector3& o = OriginalRotate;
  engine::Vector3 euler;
  switch (RotateAxis) {
    case Axis::Y: euler = {o.x, rotateDegree, o.z}; break;
    case Axis::Z: euler = {o.x, o.y, rotateDegree}; break;
    default: euler = {rotateDegree, o.y, o.z}; break;
  }
  transform().SetLocalEulerAngles(euler);
}

}  // namespace Vesk
