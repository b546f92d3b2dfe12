#pragma once

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/serial/Fields.h"
#include "game/city/CityPlan.h"
#include "gameplay/LevelRecord.h"

namespace Vesk {

/// A place on the city's pavements, named by its block and the block's side, so the levels
/// follow the city when its streets are retuned.
struct StopRecord {
  int blockX = 0;
  int blockZ = 0;
  /// "north", "east", "south" or "west"; "roof" for the landing pad on the block's car park.
  std::string side;
  /// Passengers waiting there (pick-ups only).
  int passengers = 0;

  static constexpr auto Fields() {
    return std::tuple{engine::Required("blockX", &StopRecord::blockX), engine::Required("blockZ", &StopRecord::blockZ),
                      engine::Required("side", &StopRecord::side), engine::Field{"passengers", &StopRecord::passengers}};
  }
};

/// One level as written in the levels file.
struct CityLevelRecord {
  std::string objective;
  int timeLimit = 0;
  StopRecord start;
  /// Pick-up, drop-off, pick-up, ...; a checkpoint stands at every drop-off, the last one at the
  /// route's last stop, where the level is won.
  std::vector<StopRecord> route;

  static constexpr auto Fields() {
    return std::tuple{engine::Required("objective", &CityLevelRecord::objective),
                      engine::Required("timeLimit", &CityLevelRecord::timeLimit),
                      engine::Required("start", &CityLevelRecord::start),
                      engine::Required("route", &CityLevelRecord::route)};
  }
};

struct CityLevelsFile {
  std::vector<CityLevelRecord> levels;

  static constexpr auto Fields() { return std::tuple{engine::Required("levels", &CityLevelsFile::levels)}; }
};

/// A levels file that cannot be played; the message names the file, the level and the field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The levels file's place in the game's content.
std::string DefaultLevelsFile();

/// Turns the written levels into world records on `city`: start, route points with their waiting
/// passengers on the pavement, checkpoints on the road beside each drop-off. Throws ContentError
/// naming `file`, the level (from 1) and the field for a stop off the city, a route that is not
/// pick-up/drop-off pairs, a level without a route, or a count other than `expectedLevels`.
std::vector<LevelRecord> CityLevels(const CityLevelsFile& levels, const CityPlan& city, const std::string& file,
                                    int expectedLevels = 15);

/// Reads and checks the levels file (engine::JsonError or ContentError on a fault).
std::vector<LevelRecord> LoadCityLevels(const CityPlan& city, const std::string& file = DefaultLevelsFile());

}  // namespace Vesk
