#pragma once

namespace Vesk {

/// The city on its own with a hover bike at a street crossing and a follow camera: for looking
/// at the city and riding through it.
void BuildCityScene();

/// Makes the scene loadable by name ("City") without adding it to the build list.
void RegisterCityScene();

}  // namespace Vesk
