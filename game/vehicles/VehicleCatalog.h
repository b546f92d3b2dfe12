#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/serial/XmlSerializer.h"
#include "game/vehicles/BikeBuilder.h"

namespace engine {
class GameObject;
}

namespace Vesk {

/// One vehicle of the store and the gameplay scene, as content. The list's order is the index
/// saved as "SelectedPlayer" and the store's order.
struct VehicleRecord {
  std::string name;
  int price = 0;
  /// "taxi", "sport", "cargo" or "wasp": which extra parts its body carries.
  std::string style = "taxi";
  engine::Color body = engine::Color::White();
  engine::Color trim = engine::Color::Black();
  engine::Color glow = engine::Color::White();
  /// m/s flat out on the ground.
  float topSpeed = 20.0f;
  /// m/s flat out in the air, level at full forward stick.
  float flightSpeed = 12.0f;
  /// Degrees a second at full lock.
  float turnRate = 90.0f;
  /// Metres from the road to the underside when hovering.
  float hoverHeight = 1.35f;

  static constexpr auto Fields() {
    return std::tuple{engine::Field{"name", &VehicleRecord::name},       engine::Field{"price", &VehicleRecord::price},
                      engine::Field{"style", &VehicleRecord::style},     engine::Field{"body", &VehicleRecord::body},
                      engine::Field{"trim", &VehicleRecord::trim},       engine::Field{"glow", &VehicleRecord::glow},
                      engine::Field{"topSpeed", &VehicleRecord::topSpeed},
                      engine::Field{"turnRate", &VehicleRecord::turnRate},
                      engine::Field{"flightSpeed", &VehicleRecord::flightSpeed},
                      engine::Field{"hoverHeight", &VehicleRecord::hoverHeight}};
  }

  /// The sane ranges a record must keep; empty when it does, else what is wrong.
  std::string Problem() const;
};

struct VehicleCatalog {
  std::vector<VehicleRecord> vehicles;

  static constexpr auto Fields() { return std::tuple{engine::Field{"vehicles", &VehicleCatalog::vehicles}}; }
};

/// The tuned bike with this vehicle's handling: the same body, forces scaled so its top speed,
/// turn rate and hover height are the record's.
BikeSettings HandlingOf(const VehicleRecord& vehicle);

/// Builds the vehicle: the bike with its handling, its colours and its style's parts (lights,
/// underglow, fins or cargo box), and its riders and route arrow (`AddRiders`).
engine::GameObject& BuildVehicle(const VehicleRecord& vehicle, engine::Vector3 position,
                                 engine::Quaternion rotation = engine::Quaternion::Identity());


/// The vehicles file's place in the game's content.
std::string DefaultVehiclesFile();

/// Reads and checks the vehicles file. A file that cannot be read, an empty list or a record out
/// of its ranges is logged with the reason and gives the built-in cab alone, so the store and the
/// levels still have the vehicle every player owns.
VehicleCatalog LoadVehicleCatalog(const std::string& file = DefaultVehiclesFile());

}  // namespace Vesk
