#pragma once

#include "engine/core/GameObject.h"
#include "gameplay/PassangerOnBike.h"

namespace Vesk {

/// Seats two riding groups on `bike` (both hidden until a pick-up shows one) and mounts the arrow
/// that points at the next route point, then adds the bike's passenger holder for them.
PassangerOnBike& AddRiders(engine::GameObject& bike);

}  // namespace Vesk
