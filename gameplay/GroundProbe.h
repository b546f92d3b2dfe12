#pragma once

#include <optional>

#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace Vesk {

/// The first surface straight below `from` within `maxDistance`, on the layers in `layerMask`,
/// that is not a collider of `body` or of its children: a ray from a vehicle may start inside or
/// above its own hull. The hit's distance is measured from `from`.
std::optional<engine::RaycastHit> GroundBelow(const engine::Transform& body, engine::Vector3 from, float maxDistance,
                                              int layerMask = engine::LayerMask::kEverything);

/// Every layer but "Characters": people stand on the ground, they are not ground.
int GroundLayers();

}  // namespace Vesk
