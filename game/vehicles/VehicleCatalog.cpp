/*
 * Turns vehicle records read from a content file into complete bikes. Loading checks each record
 * with Problem and replaces the whole list with one built-in cab when a JsonError is raised.
 * Building scales the base bike settings to the record, creates the bike from them, and then hangs
 * the lights, style parts and riders on it. The scaling and building steps do no range checks of
 * their own, so records made elsewhere should be passed through Problem first.
 */
#include "game/vehicles/VehicleCatalog.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/JsonReader.h"
#include "game/vehicles/BikeRiders.h"

namespace Vesk {

namespace {

using engine::Color;
using engine::Vector3;

// The ratios in HandlingOf are taken against these two values: a record with 20 m/s and 90 degrees
// a second leaves the base forces unchanged. If the base settings are retuned, these must follow.
constexpr float kTunedTopSpeed = 20.0f;
constexpr float kTunedTurnRate = 90.0f;
constexpr float kRayToUnderside = 0.6f;  // hover points sit this far above the underside

// Position and scale are local to the parent. The object is returned so that a caller can also
// rotate it, as the fins and booms do.
engine::GameObject& Part(const char* name, engine::Transform& parent, std::shared_ptr<const engine::Mesh> mesh,
                         Vector3 position, Vector3 scale, Color color) {
  auto& go = engine::GameObject::Create(name, &parent);
  go.transform().SetLocalPosition(position);
  go.transform().SetLocalScale(scale);
  go.AddComponent<engine::MeshRenderer>(std::move(mesh), color);
  return go;
}

// What every style shares (lights and underglow), then the style's own parts.
void AddLook(engine::Transform& root, const VehicleRecord& v, Vector3 hull) {
  // Heights below are fractions of this value measured from the root, so the root is treated as
  // the bottom of the hull.
  const float top = hull.y;
  const Color lamp{1.0f, 0.95f, 0.8f, 1.0f};
  const Color tail{0.9f, 0.1f, 0.1f, 1.0f};
  for (float side : {-1.0f, 1.0f}) {
    Part("HeadLight", root, engine::Mesh::Sphere(), {side * hull.x * 0.3f, top * 0.55f, hull.z * 0.5f + 0.22f},
         {0.16f, 0.12f, 0.08f}, lamp);
    Part("TailLight", root, engine::Mesh::Box(), {side * hull.x * 0.35f, top * 0.6f, -hull.z * 0.5f - 0.01f},
         {0.18f, 0.08f, 0.03f}, tail);
  }
  // The alpha is fixed here, so the alpha of the record's glow colour has no effect on this disc.
  Part("Glow", root, engine::Mesh::Cylinder(), {0.0f, -0.05f, 0.0f}, {hull.x * 1.5f, 0.01f, hull.z * 1.05f},
       Color(v.glow.r, v.glow.g, v.glow.b, 0.55f));

  // These names must match the list in Problem. A style added only there would pass the check and
  // get just the shared parts.
  if (v.style == "taxi") {
    Part("RoofSign", root, engine::Mesh::Box(), {0.0f, top + 0.12f, 0.45f}, {0.45f, 0.16f, 0.22f}, v.glow);
  } else if (v.style == "sport") {
    for (float side : {-1.0f, 1.0f}) {
      auto& fin = Part("Fin", root, engine::Mesh::Box(), {side * (hull.x * 0.5f + 0.06f), top * 0.7f, -hull.z * 0.32f},
                       {0.05f, 0.35f, 0.7f}, v.trim);
      fin.transform().SetLocalEulerAngles({-20.0f, 0.0f, side * 12.0f});
    }
    Part("Stripe", root, engine::Mesh::Box(), {0.0f, top + 0.005f, 0.2f}, {0.18f, 0.01f, hull.z * 0.8f}, v.glow);
  } else if (v.style == "cargo") {
    Part("CargoBox", root, engine::Mesh::Box(), {0.0f, top + 0.22f, -hull.z * 0.34f}, {hull.x * 0.95f, 0.44f, 0.6f},
         v.trim);
    // Slightly wider and deeper than the cargo box, so the band's faces stand proud of the box
    // instead of coinciding with them.
    Part("CargoBand", root, engine::Mesh::Box(), {0.0f, top + 0.22f, -hull.z * 0.34f},
         {hull.x * 0.97f, 0.08f, 0.62f}, v.glow);
  } else if (v.style == "wasp") {
    // The bands sit at z -0.2, -0.5 and -0.8, and are 2% larger than the hull so that their faces
    // do not flicker against it.
    for (int i = 0; i < 3; ++i)
      Part("Band", root, engine::Mesh::Box(), {0.0f, top * 0.5f, -0.2f - 0.3f * static_cast<float>(i)},
           {hull.x * 1.02f, top * 1.02f, 0.12f}, v.trim);
    for (float side : {-1.0f, 1.0f})
      Part("Boom", root, engine::Mesh::Cylinder(), {side * hull.x * 0.35f, top * 0.75f, -hull.z * 0.6f},
           {0.08f, 0.5f, 0.08f}, v.trim)
          .transform()
          .SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  }
}

}  // namespace

// Returns the first failure only. The range checks are written as a negated "inside the range", so
// a NaN, which fails every comparison, is rejected too.
std::string VehicleRecord::Problem() const {
  if (name.empty()) return "name is empty";
  if (price < 0) return "price is negative";
  if (!(topSpeed >= 8.0f && topSpeed <= 40.0f)) return "topSpeed must be 8..40 m/s";
  if (!(flightSpeed >= 8.0f && flightSpeed <= 60.0f)) return "flightSpeed must be 8..60 m/s";
  if (!(turnRate >= 30.0f && turnRate <= 180.0f)) return "turnRate must be 30..180 degrees a second";
  if (!(hoverHeight >= 0.9f && hoverHeight <= 1.8f)) return "hoverHeight must be 0.9..1.8 m";
  if (style != "taxi" && style != "sport" && style != "cargo" && style != "wasp")
    return "style must be taxi, sport, cargo or wasp";
  return {};
}

// Worked example: a top speed of 30 multiplies both accelerations by 30 / 20 = 1.5, and a turn
// rate of 45 halves the turn strength. A flight speed of 12 gives a forward force of (12 - 3.6) /
// 1.06, about 7.9. The floor of 1 cannot be reached by a checked record, whose minimum of 8 gives
// about 4.2. A hover height of 1.35 gives a ray of 2 * (1.35 + 0.6) = 3.9.
BikeSettings HandlingOf(const VehicleRecord& v) {
  BikeSettings s;
  s.forwardAcl *= v.topSpeed / kTunedTopSpeed;
  s.backwardAcl *= v.topSpeed / kTunedTopSpeed;
  s.turnStrength *= v.turnRate / kTunedTurnRate;
  // Level flight at full stick: the nose-down push plus the lift's forward share, against drag 1.
  s.flightForwardForce = std::max((v.flightSpeed - 3.6f) / 1.06f, 1.0f);
  // The points float at half the ray; keep the same share of weight on the springs.
  s.hoverHeight = 2.0f * (v.hoverHeight + kRayToUnderside);
  s.hullColor = v.body;
  s.trimColor = v.trim;
  return s;
}

engine::GameObject& BuildVehicle(const VehicleRecord& vehicle, engine::Vector3 position, engine::Quaternion rotation) {
  const BikeSettings s = HandlingOf(vehicle);
  engine::GameObject& bike = BuildBike(s, position, rotation);
  // The parts are placed from the same body size the bike was built with, so they follow the hull
  // if that size changes.
  AddLook(bike.transform(), vehicle, s.bodySize);
  AddRiders(bike);
  return bike;
}

std::string DefaultVehiclesFile() { return engine::Paths::AssetsDir() + "/vehicles/vehicles.json"; }

// The throws inside the try block land in its own handler, so an empty list and a bad record take
// the same path as a JsonError from the reader. One bad record discards the whole list; keeping
// the others would shift the saved vehicle indices.
VehicleCatalog LoadVehicleCatalog(const std::string& file) {
  try {
    VehicleCatalog catalog = engine::JsonReader::FromFile<VehicleCatalog>(file);
    if (catalog.vehicles.empty()) throw engine::JsonError(file + ": the vehicle list is empty");
    for (std::size_t i = 0; i < catalog.vehicles.size(); ++i)
      if (std::string why = catalog.vehicles[i].Problem(); !why.empty())
        throw engine::JsonError(file + ": vehicles[" + std::to_string(i) + "]: " + why);
    return catalog;
  } catch (const engine::JsonError& e) {
    engine::Log::Error(std::string(e.what()) + "; using the built-in cab only");
  }
  VehicleCatalog fallback;
  // Fields not named here keep the record's defaults, such as the taxi style and 20 m/s, and these
  // pass Problem.
  fallback.vehicles.push_back(VehicleRecord{.name = "Sunny Cab",
                                            .price = 0,
                                            .body = {0.95f, 0.72f, 0.1f, 1.0f},
                                            .trim = {0.15f, 0.15f, 0.18f, 1.0f},
                                            .glow = {0.2f, 0.9f, 1.0f, 1.0f}});
  return fallback;
}

}  // namespace Vesk
