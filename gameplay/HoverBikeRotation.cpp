/*
 * Rotates the object a little each frame, -25 degrees per second at the default speed.
 */
#include "gameplay/HoverBikeRotation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Vesk {

void HoverBikeRotation::Update() {
  transform().Rotate(engine::Vector3::Up(), -5.0f * speed * engine::Time::DeltaTime(), engine::Space::Self);
}

}  // namespace Vesk
