// The content JSON reader over the game's content records: any text is content or a JsonError
// naming what is wrong (a ContentError for levels the city cannot hold), never a crash, an
// uncaught library exception or undefined behaviour. What reads and passes its checks is used as
// the game uses it: the city grown from a layout, the levels placed on the city, the handling of
// each vehicle.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "AllKinds.h"
#include "FuzzSupport.h"
#include "engine/serial/JsonReader.h"
#include "engine/serial/XmlSerializer.h"
#include "game/city/CityLayout.h"
#include "game/city/CityPlan.h"
#include "game/levels/CityLevels.h"
#include "game/vehicles/VehicleCatalog.h"

using engine::JsonError;
using engine::JsonReader;
using skyfare::fuzz::Require;

namespace {

bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Layout(std::string_view text) {
  Vesk::CityLayout layout;
  try {
    layout = JsonReader::FromString<Vesk::CityLayout>(text, "layout.json");
  } catch (const JsonError&) {
    return;
  }
  if (!Vesk::CityLayoutProblem(layout).empty()) return;
  const Vesk::CityPlan plan = Vesk::CityPlan::Generate(layout);
  Require(std::isfinite(plan.halfExtentX()) && std::isfinite(plan.halfExtentZ()), "a city of no finite size");
}

void Levels(std::string_view text) {
  static const Vesk::CityPlan city = Vesk::CityPlan::Generate(Vesk::CityLayout{});
  Vesk::CityLevelsFile file;
  try {
    file = JsonReader::FromString<Vesk::CityLevelsFile>(text, "levels.json");
  } catch (const JsonError&) {
    return;
  }
  try {
    // As many levels as the file has, so its levels are checked rather than their number.
    const auto levels = Vesk::CityLevels(file, city, "levels.json", static_cast<int>(file.levels.size()));
    for (const Vesk::LevelRecord& level : levels) {
      Require(Finite(level.startPoint), "a level starts at no finite place");
      Require(!level.checkPoints.empty(), "a level without a checkpoint passed its checks");
    }
  } catch (const Vesk::ContentError&) {
  }
}

void Vehicles(std::string_view text) {
  Vesk::VehicleCatalog catalog;
  try {
    catalog = JsonReader::FromString<Vesk::VehicleCatalog>(text, "vehicles.json");
  } catch (const JsonError&) {
    return;
  }
  for (const Vesk::VehicleRecord& v : catalog.vehicles) {
    if (!v.Problem().empty()) continue;
    const Vesk::BikeSettings s = Vesk::HandlingOf(v);
    for (const float f : {s.forwardAcl, s.backwardAcl, s.turnStrength, s.hoverHeight})
      Require(std::isfinite(f) && f > 0.0f, "a sound vehicle with unusable handling");
  }
}

// Every kind of field; what JSON reads, XML writes and reads back the same.
void AllKinds(std::string_view text) {
  skyfare::fuzz::AllKinds value;
  try {
    value = JsonReader::FromString<skyfare::fuzz::AllKinds>(text);
  } catch (const JsonError&) {
    return;
  }
  std::string xml;
  try {
    xml = engine::XmlSerializer::ToString(value);
  } catch (const engine::XmlError&) {
    // JSON can hold U+0000 in a string, XML cannot; the writer refuses such a record.
    bool nul = value.text.find('\0') != std::string::npos || (value.label && value.label->find('\0') != std::string::npos);
    for (const auto& part : value.parts) nul = nul || part.name.find('\0') != std::string::npos;
    Require(nul, "the XML writer refused a record it can hold");
    return;
  }
  try {
    const auto back = engine::XmlSerializer::FromString<skyfare::fuzz::AllKinds>(xml);
    Require(engine::XmlSerializer::ToString(back) == xml, "a record read from JSON does not come back the same through XML");
    // The XML text of a string is the string itself.
    Require(back.text == value.text && back.label == value.label, "a string changed on its way through XML");
  } catch (const engine::XmlError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    skyfare::fuzz::Fail("a record read from JSON cannot be read back from its XML");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skyfare::fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = skyfare::fuzz::Text(data, size);
  Layout(text);
  Levels(text);
  Vehicles(text);
  AllKinds(text);
  return 0;
}
