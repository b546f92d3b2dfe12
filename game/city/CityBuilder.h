#pragma once

#include "game/city/CityPlan.h"

namespace engine {
class GameObject;
}

namespace Vesk {

/// Puts a city plan into the active scene under one root object "City": boxes as instanced
/// renderers with box colliders, small pieces merged into one mesh per colour and city tile (so
/// the renderer can still cull them), their colliders as plain boxes. Returns the root.
engine::GameObject& BuildCity(const CityPlan& plan);

}  // namespace Vesk
