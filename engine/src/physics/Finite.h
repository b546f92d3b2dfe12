/*
 * Tests that no component of a vector is NaN or infinite.
 */
#pragma once

#include <cmath>

#include "engine/math/Vector3.h"

namespace engine::detail {

inline bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine::detail
